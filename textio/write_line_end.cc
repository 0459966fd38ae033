/*
 * Ends a line through the stream's buffer, where the break may wait if LINEFLUSHOP is null.
 */
#include "textio/inoutres.h"
#include "textio/put.h"
#include "textio/write.h"
#include "textio/write_mode.h"

namespace rtl {

void write_line_end(TEXTREC& f) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  put_bytes(f, f.LINEBREAK.chars, f.LINEBREAK.length);
  if (f.LINEFLUSHOP != nullptr) {
    f.LINEFLUSHOP(f);
  }
}

}  // namespace rtl
