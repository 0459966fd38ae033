/*
 * Moves bytes between a stream's buffer and its handle.
 */
#include "textio/file_ops.h"

#include "textio/do_io.h"
#include "textio/inoutres.h"

namespace rtl {

void FILEREADFUNC(TEXTREC& f) {
  f.BUFLIMIT = DO_READ(f.HANDLE, f.BUFFER, f.BUFCAPACITY);
  f.BUFINDEX = 0;
}

void FILEWRITEFUNC(TEXTREC& f) {
  if (f.BUFINDEX == 0) {
    return;
  }
  if (DO_WRITE(f.HANDLE, f.BUFFER, f.BUFINDEX) != f.BUFINDEX) {
    // This replaces whatever result DO_WRITE left for a failed call.
    INOUTRES = 101;
  }
  f.BUFINDEX = 0;
}

}  // namespace rtl
