#include "report/walk_guard_windows.h"

#include <cstdint>

#include "report/walk_guard.h"

namespace {

// Where the guarded walk ends, noted by rtl_run_walk (walk_exit_windows.S).
struct WalkExit {
  void* frame;
  void* stack;
  void* resume;
};

}  // namespace

extern "C" {
void rtl_run_walk(void (*walk)(void*), void* argument, WalkExit* exit);
[[noreturn]] void rtl_leave_walk(const WalkExit* exit);
}

namespace rtl {

namespace {

WalkExit walk_exit;
bool guarded = false;

DWORD register_value(void* address) {
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace

bool walk_guarded() { return guarded; }

// A run-time error inside the walk, on the walk's own stack: not inside a
// handler, so a plain jump to the exit is all it takes.
void leave_walk() { rtl_leave_walk(&walk_exit); }

void resume_at_walk_exit(CONTEXT& context) {
  context.Ebp = register_value(walk_exit.frame);
  context.Esp = register_value(walk_exit.stack);
  context.Eip = register_value(walk_exit.resume);
  // The exit is ordinary compiled code, which counts on a clear direction flag.
  context.EFlags &= ~DWORD{0x400};
}

void run_guarded(void (*walk)(void*), void* argument) {
  guarded = true;
  rtl_run_walk(walk, argument, &walk_exit);
  guarded = false;
}

}  // namespace rtl
