// The write transfer: an output stream's waiting bytes down to the
// operating system.
#include "textio/inoutres.h"
#include "textio/transfer.h"

namespace rtl {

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
