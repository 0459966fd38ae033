// The read side of a stream, whole: read integer and read line end, the
// steps that gather a token (NEXTCHAR, IGNORESPACES, READNUMERIC), the check
// before every read and the refill beneath them, and the stream's transfer
// down to the operating-system layer's read.  The conversion of the gathered
// token is convert.cc's.
#include "textio/read.h"

#include "textio/convert.h"
#include "textio/inoutres.h"
#include "textio/shortstring.h"

namespace rtl {

bool CTRLZMARKSEOF = true;

namespace {

constexpr uint8_t kCtrlZ = 26;

// Bytes 0 to 32 are blanks: the control bytes, line ends and space.
bool is_blank(uint8_t c) { return c <= 32; }

bool buffer_empty(const TEXTREC& f) { return f.BUFINDEX >= f.BUFLIMIT; }

// The byte next in a buffer that is not empty is a Ctrl-Z that ends the input.
bool at_ctrl_z(const TEXTREC& f) { return CTRLZMARKSEOF && f.BUFFER[f.BUFINDEX] == kCtrlZ; }

// No byte can be taken: the buffer is empty, or a Ctrl-Z stands next.
bool stopped(const TEXTREC& f) { return buffer_empty(f) || at_ctrl_z(f); }

// Refills the buffer through the stream's TRANSFEROP when it is empty.  An
// empty refill is not remembered: the next one asks the operating system again.
void refill(TEXTREC& f) {
  if (buffer_empty(f)) {
    f.TRANSFEROP(f);
  }
}

// The check before every read: false while INOUTRES is set or when the
// stream is not open for input (104 for output modes, 103 otherwise).
// Refills an empty buffer once.
bool CHECKREAD(TEXTREC& f) {
  if (INOUTRES != 0) {
    return false;
  }
  if (f.MODE == MODEINPUT) {
    refill(f);
    return true;
  }
  INOUTRES = (f.MODE == MODEOUTPUT || f.MODE == MODEAPPEND) ? 104 : 103;
  return false;
}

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

void read_line_end(TEXTREC& f) {
  if (!CHECKREAD(f) || buffer_empty(f)) {
    return;
  }
  if (at_ctrl_z(f)) {
    return;
  }
  for (;;) {
    const uint8_t c = f.BUFFER[f.BUFINDEX++];
    // No refill follows an LF, so the read never waits once its line is done.
    if (c == '\n') {
      return;
    }
    refill(f);
    if (buffer_empty(f) || at_ctrl_z(f)) {
      return;
    }
    if (c == '\r') {
      if (f.BUFFER[f.BUFINDEX] == '\n') {
        ++f.BUFINDEX;
      }
      return;
    }
  }
}

void FILEREADFUNC(TEXTREC& f) {
  f.BUFLIMIT = DO_READ(f.HANDLE, f.BUFFER, f.BUFCAPACITY);
  f.BUFINDEX = 0;
}

LONGINT DO_READ(OSHANDLE handle, uint8_t* bytes, LONGINT count) {
  size_t got = 0;
  if (!os_read(handle, bytes, static_cast<size_t>(count), got)) {
    ERRNO = os_last_error();
    if (ERRNO == kOsBrokenPipeError) {
      ERRNO = 0;
    } else {
      ERRNO2INOUTRES();
    }
  }
  return static_cast<LONGINT>(got);
}

}  // namespace rtl
