/*
 * Resets a text record to closed and drops all it held, so a handle, mode or operation must be set
 * afterwards, as OPENSTDIO does.
 */
#include "textio/textrec.h"

namespace rtl {

LONGINT DEFAULTTEXTLINEBREAKSTYLE = 1;

void ASSIGN(TEXTREC& f) {
  f = TEXTREC{};
  f.HANDLE = UNUSEDHANDLE;
  f.MODE = MODECLOSED;
  f.BUFCAPACITY = TEXTRECBUFSIZE;
  switch (DEFAULTTEXTLINEBREAKSTYLE) {
    case 0:
      append(f.LINEBREAK, literal("\n"));
      break;
    case 2:
      append(f.LINEBREAK, literal("\r"));
      break;
    default:
      append(f.LINEBREAK, literal("\r\n"));
      break;
  }
}

}  // namespace rtl
