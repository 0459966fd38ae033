#include "system/io_check.h"

#include "system/error.h"
#include "textio/inoutres.h"

namespace rtl {

void io_check() {
  if (INOUTRES == 0) {
    return;
  }
  const LONGINT number = INOUTRES;
  // Cleared first, so that the writes of the error report are not skipped.
  INOUTRES = 0;
  HANDLEERRORFRAME(number, __builtin_frame_address(0));
}

}  // namespace rtl
