// The write side of a stream, whole: the write operations and FLUSH, the
// mode test before each, the storing of bytes into the buffer, and the
// stream's transfer down to the operating-system layer's write.  The decimal
// text of an integer is int_str.cc's.
#include "textio/write.h"

#include <string.h>

#include "textio/inoutres.h"
#include "textio/int_str.h"

namespace rtl {

namespace {

// True when the stream is open for output; otherwise records 105 (open for
// input) or 103 (any other mode) and returns false.
bool writable(const TEXTREC& f) {
  if (f.MODE == MODEOUTPUT) {
    return true;
  }
  INOUTRES = f.MODE == MODEINPUT ? 105 : 103;
  return false;
}

// Fills the buffer from `source` (or with blanks when it is null), writing
// the buffer out each time the next bytes do not fit, so a file or a pipe
// receives blocks of exactly BUFCAPACITY bytes.  A failed write-out does not
// stop it: the remaining bytes still go through.  It looks at neither
// INOUTRES nor MODE: its callers have done so.
void put(TEXTREC& f, const char* source, LONGINT count) {
  LONGINT room = f.BUFCAPACITY - f.BUFINDEX;
  while (count > room) {
    if (source != nullptr) {
      memcpy(f.BUFFER + f.BUFINDEX, source, static_cast<size_t>(room));
      source += room;
    } else {
      memset(f.BUFFER + f.BUFINDEX, ' ', static_cast<size_t>(room));
    }
    f.BUFINDEX += room;
    f.TRANSFEROP(f);
    count -= room;
    room = f.BUFCAPACITY - f.BUFINDEX;
  }
  if (source != nullptr) {
    memcpy(f.BUFFER + f.BUFINDEX, source, static_cast<size_t>(count));
  } else {
    memset(f.BUFFER + f.BUFINDEX, ' ', static_cast<size_t>(count));
  }
  f.BUFINDEX += count;
}

void put_bytes(TEXTREC& f, const char* bytes, LONGINT count) { put(f, bytes, count); }

void put_blanks(TEXTREC& f, LONGINT count) { put(f, nullptr, count); }

}  // namespace

void write_string(TEXTREC& f, Text text, LONGINT width) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  if (text.length < width) {
    put_blanks(f, width - text.length);
  }
  put_bytes(f, text.chars, text.length);
}

namespace {

// Either form of INT_STR, by the value's type, then write string.
template <typename Value>
void write_integer(TEXTREC& f, Value value, LONGINT width) {
  if (INOUTRES != 0) {
    return;
  }
  SHORTSTRING<255> text;
  INT_STR(value, text);
  write_string(f, text, width);
}

}  // namespace

void write_signed_integer(TEXTREC& f, LONGINT value, LONGINT width) {
  write_integer(f, value, width);
}

void write_unsigned_integer(TEXTREC& f, LONGWORD value, LONGINT width) {
  write_integer(f, value, width);
}

void write_line_end(TEXTREC& f) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  put_bytes(f, f.LINEBREAK.chars, f.LINEBREAK.length);
  if (f.LINEFLUSHOP != nullptr) {
    f.LINEFLUSHOP(f);
  }
}

void FLUSH(TEXTREC& f) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  f.TRANSFEROP(f);
}

void FILEWRITEFUNC(TEXTREC& f) {
  const LONGINT count = f.BUFINDEX;
  if (count == 0) {
    return;
  }
  // The buffer counts as empty before the call that hands its bytes over:
  // an exit sequence that a fault starts inside that call, which never
  // returns, finds nothing to write again.  Bytes that were not written are
  // dropped, never retried.  The fence keeps the store before the call for
  // a signal handler to see, whatever the compiler knows of the call.
  f.BUFINDEX = 0;
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  if (DO_WRITE(f.HANDLE, f.BUFFER, count) != count) {
    INOUTRES = 101;
  }
}

LONGINT DO_WRITE(OSHANDLE handle, const uint8_t* bytes, LONGINT count) {
  size_t written = 0;
  if (!os_write(handle, bytes, static_cast<size_t>(count), written)) {
    ERRNO = os_last_error();
    ERRNO2INOUTRES();
  }
  return static_cast<LONGINT>(written);
}

}  // namespace rtl
