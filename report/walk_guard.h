// The guard around the error report's frame walk, the only such guard in the
// run-time library: a run-time error or a fault while it is up ends the walk
// instead of the program.
#pragma once

namespace rtl {

// True while the frame walk runs under its guard.
bool walk_guarded();

// Returns to the guard, which ends the walk.  Only while walk_guarded().
[[noreturn]] void leave_walk();

// Runs `walk(argument)` under the guard; returns when it ends either way.
void run_guarded(void (*walk)(void*), void* argument);

}  // namespace rtl
