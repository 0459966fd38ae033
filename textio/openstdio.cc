#include "textio/device.h"
#include "textio/textrec.h"
#include "textio/transfer.h"

namespace rtl {

void OPENSTDIO(TEXTREC& f, LONGINT mode, OSHANDLE handle) {
  ASSIGN(f);
  f.HANDLE = handle;
  f.MODE = mode;
  if (mode == MODEINPUT) {
    f.TRANSFEROP = FILEREADFUNC;
  } else if (mode == MODEOUTPUT) {
    f.TRANSFEROP = FILEWRITEFUNC;
    // Asked once, here: on a terminal every line leaves as its line end is
    // written; on a file or a pipe the buffer leaves only when it is full.
    if (DO_ISDEVICE(handle)) {
      f.LINEFLUSHOP = FILEWRITEFUNC;
    }
  }
}

}  // namespace rtl
