#include "textio/put.h"

#include <string.h>

namespace rtl {

namespace {

// Fills the buffer from `source` (or with blanks when it is null), writing
// the buffer out each time the next bytes do not fit.  A failed write-out
// does not stop it: the remaining bytes still go through.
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

}  // namespace

void put_bytes(TEXTREC& f, const char* bytes, LONGINT count) { put(f, bytes, count); }

void put_blanks(TEXTREC& f, LONGINT count) { put(f, nullptr, count); }

}  // namespace rtl
