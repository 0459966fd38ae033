#include "textio/inoutres.h"

namespace rtl {

uint16_t INOUTRES = 0;
LONGINT ERRNO = 0;

void ERRNO2INOUTRES() {
  if (ERRNO >= 19 && ERRNO <= 31) {
    INOUTRES = static_cast<uint16_t>(ERRNO + 131);
  } else if (ERRNO == 32 || ERRNO == 145 || ERRNO == 183) {
    INOUTRES = 5;
  } else {
    INOUTRES = static_cast<uint16_t>(ERRNO);
  }
  ERRNO = 0;
}

}  // namespace rtl
