// The console control handler that the process entry installs on Windows,
// named here so that a test can hand it an event as a console does: on a
// thread of its own, which Ctrl-Break needs where no console can send it.
#pragma once

#include <windows.h>

namespace rtl {

// Ends the process with STATUS_CONTROL_C_EXIT for Ctrl-C and Ctrl-Break;
// FALSE for every other event, which goes on to the next handler.
BOOL WINAPI on_console_event(DWORD event);

}  // namespace rtl
