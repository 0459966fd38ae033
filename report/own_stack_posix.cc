/*
 * Keeps one static stack and tells from the address of a local variable whether a routine must be
 * switched onto it.
 */
#include <stdint.h>

#include "arch/call_on_stack.h"
#include "report/own_stack.h"

namespace rtl {

namespace {

alignas(16) char own_stack[kOwnStackSize];

uintptr_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

char* own_stack_base() { return own_stack; }

bool on_own_stack(const void* address) {
  const uintptr_t a = address_of(address);
  return a >= address_of(own_stack) && a < address_of(own_stack) + sizeof own_stack;
}

void run_on_own_stack(void (*routine)(void*), void* argument) {
  const char here = 0;
  if (on_own_stack(&here)) {
    routine(argument);
    return;
  }
  // The stack grows downward, so the call starts just past the array's last byte.
  rtl_call_on_stack(routine, argument, own_stack + sizeof own_stack);
}

}  // namespace rtl
