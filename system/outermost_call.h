// Calls the program's routine as the outermost frame of the call chain.
#pragma once

extern "C" {

// Calls `routine` with a nil frame link, the way a process entry marks the
// outermost frame, so a walk of the frames ends at the routine's frame.  The
// routine must not return.
[[noreturn]] void rtl_call_outermost(void (*routine)());
}
