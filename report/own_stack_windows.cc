#include "report/own_stack.h"

namespace rtl {

// The Windows report runs on the thread's own stack: its lookup and its
// exception filter's exit sequence take their room there.
char* own_stack_base() { return nullptr; }

bool on_own_stack(const void* /*address*/) { return false; }

void run_on_own_stack(void (*routine)(void*), void* argument) { routine(argument); }

}  // namespace rtl
