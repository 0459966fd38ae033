#include "textio/read.h"
#include "textio/read_transfer.h"

namespace rtl {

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

}  // namespace rtl
