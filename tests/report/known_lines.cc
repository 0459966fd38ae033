// Compiled with the debug line table (see CMakeLists.txt).  Each constant
// names the line two below it, where its routine makes its call; the tests
// check that the line table agrees.  The calls are statements of their own
// with no result to store, so that no code of their line follows them at
// any optimisation level.
#include "tests/report/known_lines.h"

namespace known_lines {

const void* return_address = nullptr;

namespace {

// A store after each call keeps it a real call with a return, never a jump.
volatile int sink;

// A real call, never inlined or folded into its caller.
#if defined(__clang__)
__attribute__((noinline, optnone))
#else
__attribute__((noipa))
#endif
void record_return_address() {
  return_address = __builtin_return_address(0);
}

}  // namespace

const int kEndingCallLine = __LINE__ + 2;
__attribute__((noinline)) void call_ending_its_line() {
  record_return_address();
  sink = 1;
}

const int kInlinedCallLine = __LINE__ + 2;
__attribute__((always_inline)) inline void inlined_call() {
  record_return_address();
  sink = 2;
}

const int kCallOfInlinedLine = __LINE__ + 2;
__attribute__((noinline)) void call_in_inlined_routine() {
  inlined_call();
  sink = 3;
}

}  // namespace known_lines
