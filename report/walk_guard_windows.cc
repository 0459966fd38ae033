#include "report/walk_guard_windows.h"

#include "arch/context_windows.h"
#include "arch/walk_exit_windows.h"
#include "report/walk_guard.h"

namespace rtl {

namespace {

WalkExit walk_exit;
bool guarded = false;

}  // namespace

bool walk_guarded() { return guarded; }

// A run-time error inside the walk, on the walk's own stack: not inside a
// handler, so a plain jump to the exit is all it takes.
void leave_walk() { rtl_leave_walk(&walk_exit); }

void resume_at_walk_exit(CONTEXT& context) {
  resume_context(context, walk_exit.resume, walk_exit.frame, walk_exit.stack);
}

void run_guarded(void (*walk)(void*), void* argument) {
  guarded = true;
  rtl_run_walk(walk, argument, &walk_exit);
  guarded = false;
}

}  // namespace rtl
