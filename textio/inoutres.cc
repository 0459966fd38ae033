#include "textio/inoutres.h"

namespace rtl {

uint16_t INOUTRES = 0;
LONGINT ERRNO = 0;

// The table reads the number's low 16 bits, whatever its size: a wider
// value (Wine hands a failed read an NTSTATUS, 0xC000001D, as its error) is
// mapped as the Windows error that its low bits name, so every result is
// one that the table lists.
void ERRNO2INOUTRES() {
  const auto code = static_cast<uint16_t>(ERRNO);
  if (code >= 19 && code <= 31) {
    INOUTRES = static_cast<uint16_t>(code + 131);
  } else if (code == 32 || code == 145 || code == 183) {
    INOUTRES = 5;
  } else {
    INOUTRES = code;
  }
  ERRNO = 0;
}

}  // namespace rtl
