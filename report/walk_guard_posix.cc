#include <setjmp.h>

#include "report/walk_guard.h"

namespace rtl {

namespace {

sigjmp_buf guard;
bool guarded = false;

}  // namespace

bool walk_guarded() { return guarded; }

void leave_walk() { siglongjmp(guard, 1); }

void run_guarded(void (*walk)(void*), void* argument) {
  // The signal mask is saved and restored, because a fault reaches the guard
  // from inside a signal handler.
  if (sigsetjmp(guard, 1) == 0) {
    guarded = true;
    walk(argument);
  }
  guarded = false;
}

}  // namespace rtl
