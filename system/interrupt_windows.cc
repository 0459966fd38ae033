// Ctrl-C and Ctrl-Break on Windows: the console calls the process's control
// handlers, on a thread it starts for them, and the default one, which this
// stands for, ends the process with STATUS_CONTROL_C_EXIT.  Wine's default
// ends it with 0 instead, and a run the user stopped would read as success
// to a script: the program installs the handler that Windows's default is,
// so the status is the same on Windows and under Wine.
//
// Nothing buffered is written out, as Windows's default writes nothing: the
// main thread may be inside a stream operation at that moment, and the
// streams, made for one thread, have no lock that an exit sequence run from
// this thread could take.  The user asked the program to stop; it stops.
#include "system/interrupt_windows.h"

#include "system/interrupt.h"
#include "textio/os.h"

namespace rtl {

BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    os_exit(static_cast<LONGINT>(STATUS_CONTROL_C_EXIT));
  }
  // Closing the console, logging off and shutting down: the next handler's,
  // in the end Windows's default.
  return FALSE;
}

void install_interrupt_handler() { SetConsoleCtrlHandler(on_console_event, TRUE); }

}  // namespace rtl
