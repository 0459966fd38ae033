// The read side of a stream, from the check before every read down to the
// operating system's read: CHECKREAD, the refill, FILEREADFUNC and DO_READ.
#include "textio/read_transfer.h"

#include "textio/inoutres.h"
#include "textio/transfer.h"

namespace rtl {

bool CTRLZMARKSEOF = true;

bool CHECKREAD(TEXTREC& f) {
  if (INOUTRES != 0) {
    return false;
  }
  if (f.MODE == MODEINPUT) {
    refill(f);
    return true;
  }
  INOUTRES = (f.MODE == MODEOUTPUT || f.MODE == MODEAPPEND) ? 104 : 103;
  return false;
}

void refill(TEXTREC& f) {
  if (buffer_empty(f)) {
    f.TRANSFEROP(f);
  }
}

void FILEREADFUNC(TEXTREC& f) {
  f.BUFLIMIT = DO_READ(f.HANDLE, f.BUFFER, f.BUFCAPACITY);
  f.BUFINDEX = 0;
}

LONGINT DO_READ(OSHANDLE handle, uint8_t* bytes, LONGINT count) {
  size_t got = 0;
  if (!os_read(handle, bytes, static_cast<size_t>(count), got)) {
    ERRNO = os_last_error();
    if (ERRNO == kOsBrokenPipeError) {
      ERRNO = 0;
    } else {
      ERRNO2INOUTRES();
    }
  }
  return static_cast<LONGINT>(got);
}

}  // namespace rtl
