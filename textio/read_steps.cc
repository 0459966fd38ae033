/*
 * Steps through an input stream byte by byte up to the end of one token. CHECKREAD must run first,
 * as it fills an empty buffer; IGNORESPACES then leaves a non-blank byte or a stop next, where
 * READNUMERIC starts.
 */
#include "textio/read_steps.h"

#include "textio/inoutres.h"

namespace rtl {

bool CTRLZMARKSEOF = true;

bool CHECKREAD(TEXTREC& f) {
  if (INOUTRES != 0) {
    return false;
  }
  if (f.MODE == MODEINPUT) {
    if (buffer_empty(f)) {
      f.TRANSFEROP(f);
    }
    return true;
  }
  INOUTRES = (f.MODE == MODEOUTPUT || f.MODE == MODEAPPEND) ? 104 : 103;
  return false;
}

bool NEXTCHAR(TEXTREC& f, SHORTSTRING<255>& s, std::uint8_t max_length) {
  if (stopped(f)) {
    return false;
  }
  if (s.length < max_length) {
    s.chars[s.length++] = static_cast<char>(f.BUFFER[f.BUFINDEX]);
  }
  ++f.BUFINDEX;
  // Refilling before returning lets skipping go on across line ends and a
  // token continue across a buffer boundary.
  if (buffer_empty(f)) {
    f.TRANSFEROP(f);
  }
  return true;
}

bool IGNORESPACES(TEXTREC& f) {
  if (stopped(f)) {
    return false;
  }
  // Once this is full NEXTCHAR still consumes bytes, so 300 blanks are skipped too.
  SHORTSTRING<255> scratch;
  while (is_blank(f.BUFFER[f.BUFINDEX])) {
    if (!NEXTCHAR(f, scratch, 255)) {
      return false;
    }
    // Blanks followed by a stop still return true, so callers must test stopped themselves.
    if (stopped(f)) {
      return true;
    }
  }
  return true;
}

void READNUMERIC(TEXTREC& f, SHORTSTRING<255>& token, std::uint8_t max_length) {
  do {
    // The first byte is taken without a blank test.
    if (!NEXTCHAR(f, token, max_length) || token.length == max_length) {
      return;
    }
  } while (!buffer_empty(f) && !is_blank(f.BUFFER[f.BUFINDEX]));
}

}  // namespace rtl
