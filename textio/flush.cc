/*
 * Runs a writable stream's transfer operation unless an error is pending.
 */
#include "textio/inoutres.h"
#include "textio/write.h"
#include "textio/write_mode.h"

namespace rtl {

void FLUSH(TEXTREC& f) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  f.TRANSFEROP(f);
}

}  // namespace rtl
