#include "report/walk_guard_windows.h"

#include "arch/context_windows.h"
#include "arch/walk_exit_windows.h"
#include "report/own_pages_windows.h"
#include "report/walk_guard.h"

namespace rtl {

namespace {

// What the fault handler reads when a fault comes: on pages of its own, so
// that whatever page of the program's data faulted, the guard's state did
// not.
struct Guard {
  WalkExit exit;
  bool up;
};

OwnPages<Guard> guard;

}  // namespace

bool walk_guarded() { return guard.value.up; }

// A run-time error inside the walk, on the walk's own stack: not inside a
// handler, so a plain jump to the exit is all it takes.
void leave_walk() { rtl_leave_walk(&guard.value.exit); }

void resume_at_walk_exit(CONTEXT& context) {
  const WalkExit& exit = guard.value.exit;
  resume_context(context, exit.resume, exit.frame, exit.stack);
}

void run_guarded(void (*walk)(void*), void* argument) {
  guard.value.up = true;
  rtl_run_walk(walk, argument, &guard.value.exit);
  guard.value.up = false;
}

}  // namespace rtl
