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

namespace {

// Opens the record on the handle, whose device answer the caller has.  The
// mode is stored last, after a fence that keeps it there: a fault from
// outside that starts the exit sequence while a stream opens finds the
// stream closed, never open for output without the transfer that writing
// it out calls.
void open_on_handle(TEXTREC& f, LONGINT mode, OSHANDLE handle, bool device) {
  ASSIGN(f);
  f.HANDLE = handle;
  if (mode == MODEINPUT) {
    f.TRANSFEROP = FILEREADFUNC;
  } else if (mode == MODEOUTPUT) {
    f.TRANSFEROP = FILEWRITEFUNC;
    // On a terminal every line leaves as its line end is written; on a file
    // or a pipe the buffer leaves only when it is full.
    if (device) {
      f.LINEFLUSHOP = FILEWRITEFUNC;
    }
  }
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  f.MODE = mode;
}

}  // namespace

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
  open_on_handle(f, mode, handle, mode == MODEOUTPUT && DO_ISDEVICE(handle));
}

bool DO_ISDEVICE(OSHANDLE handle) { return os_is_char_device(handle); }

void SYSINITSTDIO() {
  STDINPUTHANDLE = os_std_handle(StdHandle::kInput);
  STDOUTPUTHANDLE = os_std_handle(StdHandle::kOutput);
  STDERRORHANDLE = os_std_handle(StdHandle::kError);
  // One answer for each handle, which both streams on it take into their
  // own records; a handle that serves as both (Windows may hand one to
  // output and error alike) is asked once.
  const bool output_device = DO_ISDEVICE(STDOUTPUTHANDLE);
  const bool error_device =
      STDERRORHANDLE == STDOUTPUTHANDLE ? output_device : DO_ISDEVICE(STDERRORHANDLE);
  open_on_handle(INPUT, MODEINPUT, STDINPUTHANDLE, false);
  open_on_handle(OUTPUT, MODEOUTPUT, STDOUTPUTHANDLE, output_device);
  open_on_handle(ERROUTPUT, MODEOUTPUT, STDERRORHANDLE, error_device);
  open_on_handle(STDOUT, MODEOUTPUT, STDOUTPUTHANDLE, output_device);
  open_on_handle(STDERR, MODEOUTPUT, STDERRORHANDLE, error_device);
}

TEXTREC& get_input() { return INPUT; }
TEXTREC& get_output() { return OUTPUT; }

}  // namespace rtl
