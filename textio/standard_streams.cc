// The streams' opening: assigning a record, opening it on a handle with the
// transfers of its mode, the device test that chooses an output stream's
// line flush, and the five standard streams that the start-up opens.
#include "textio/standard_streams.h"

#include "textio/read.h"
#include "textio/write.h"

namespace rtl {

TEXTREC INPUT;
TEXTREC OUTPUT;
TEXTREC ERROUTPUT;
TEXTREC STDOUT;
TEXTREC STDERR;

OSHANDLE STDINPUTHANDLE = UNUSEDHANDLE;
OSHANDLE STDOUTPUTHANDLE = UNUSEDHANDLE;
OSHANDLE STDERRORHANDLE = UNUSEDHANDLE;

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

bool DO_ISDEVICE(OSHANDLE handle) { return os_is_char_device(handle); }

void SYSINITSTDIO() {
  STDINPUTHANDLE = os_std_handle(StdHandle::kInput);
  STDOUTPUTHANDLE = os_std_handle(StdHandle::kOutput);
  STDERRORHANDLE = os_std_handle(StdHandle::kError);
  OPENSTDIO(INPUT, MODEINPUT, STDINPUTHANDLE);
  OPENSTDIO(OUTPUT, MODEOUTPUT, STDOUTPUTHANDLE);
  OPENSTDIO(ERROUTPUT, MODEOUTPUT, STDERRORHANDLE);
  OPENSTDIO(STDOUT, MODEOUTPUT, STDOUTPUTHANDLE);
  OPENSTDIO(STDERR, MODEOUTPUT, STDERRORHANDLE);
}

TEXTREC& get_input() { return INPUT; }
TEXTREC& get_output() { return OUTPUT; }

}  // namespace rtl
