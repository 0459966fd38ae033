// The write transfer: an output stream's waiting bytes down to the
// operating system.
#include "textio/inoutres.h"
#include "textio/transfer.h"

namespace rtl {

void FILEWRITEFUNC(TEXTREC& f) {
  if (f.BUFINDEX == 0) {
    return;
  }
  if (DO_WRITE(f.HANDLE, f.BUFFER, f.BUFINDEX) != f.BUFINDEX) {
    INOUTRES = 101;
  }
  // Bytes that were not written are dropped, never retried.
  f.BUFINDEX = 0;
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
