// Read integer, with the steps that gather its token.
#include "textio/convert.h"
#include "textio/inoutres.h"
#include "textio/read.h"
#include "textio/read_transfer.h"
#include "textio/shortstring.h"

namespace rtl {

namespace {

// Takes the next byte, appending it to `s` while `s` is shorter than
// `max_length`.  Refilling at once when the buffer runs empty lets skipping
// go on across line ends and a token continue across a buffer boundary.
bool NEXTCHAR(TEXTREC& f, SHORTSTRING<255>& s, uint8_t max_length) {
  if (stopped(f)) {
    return false;
  }
  if (s.length < max_length) {
    s.chars[s.length++] = static_cast<char>(f.BUFFER[f.BUFINDEX]);
  }
  ++f.BUFINDEX;
  refill(f);
  return true;
}

// Skips blanks, across line ends and refills.  False when stopped before
// anything was skipped, or when a skip could not take its byte.
bool IGNORESPACES(TEXTREC& f) {
  if (stopped(f)) {
    return false;
  }
  SHORTSTRING<255> scratch;  // never read: any number of blanks can be skipped
  while (is_blank(f.BUFFER[f.BUFINDEX])) {
    if (!NEXTCHAR(f, scratch, 255)) {
      return false;
    }
    if (stopped(f)) {
      return true;
    }
  }
  return true;
}

// Gathers non-blank bytes into `token`, at most `max_length` of them.  The
// blank, Ctrl-Z or surplus byte that ends the token is not consumed.
void READNUMERIC(TEXTREC& f, SHORTSTRING<255>& token, uint8_t max_length) {
  do {
    if (!NEXTCHAR(f, token, max_length) || token.length == max_length) {
      return;
    }
  } while (!buffer_empty(f) && !is_blank(f.BUFFER[f.BUFINDEX]));
}

}  // namespace

void read_integer(TEXTREC& f, LONGINT& target) {
  target = 0;
  if (!CHECKREAD(f)) {
    return;
  }
  SHORTSTRING<255> token;
  if (IGNORESPACES(f)) {
    if (stopped(f)) {
      return;
    }
    READNUMERIC(f, token, 255);
  }
  if (token.length == 0) {
    return;
  }
  // A token that goes on past 255 bytes is not a number: converting only its
  // first 255 bytes would give a different one.
  if (token.length == 255 && !stopped(f) && !is_blank(f.BUFFER[f.BUFINDEX])) {
    INOUTRES = 106;
    return;
  }
  LONGINT error_position = 0;
  target = convert_to_integer(token, error_position);
  if (error_position != 0) {
    INOUTRES = 106;
  }
}

}  // namespace rtl
