// The outermost call of the call chain, which each processor's
// outermost_call.S defines (outermost_call_windows.S on Windows).
#pragma once

extern "C" {

// Calls `routine` with a nil frame link, the way a process entry marks the
// outermost frame, so a walk of the frames ends at the routine's frame.  The
// routine must not return.
[[noreturn]] void rtl_call_outermost(void (*routine)());
}
