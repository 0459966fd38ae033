#include <stdint.h>

#include "report/own_pages_windows.h"
#include "report/own_stack.h"

namespace rtl {

namespace {

static_assert(kOwnStackSize % kPageSize == 0, "the own stack fills whole pages");

// On pages of its own: the fault handler resumes a faulting thread here
// whatever page of the program's data has faulted, the thread's own stack
// perhaps, overflowed.
OwnPages<char[kOwnStackSize]> own_stack;

uintptr_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

char* own_stack_base() { return own_stack.value; }

bool on_own_stack(const void* address) {
  const uintptr_t a = address_of(address);
  return a >= address_of(own_stack.value) && a < address_of(own_stack.value) + kOwnStackSize;
}

// The report runs on the stack it is called on: the thread's own for an
// error of the program's routine, this one once the fault handler has
// resumed the thread here.  Windows gives the thread the stack that the
// program's file reserves, whatever limit the user sets, so a report fits
// there beside every normal run.
void run_on_own_stack(void (*routine)(void*), void* argument) { routine(argument); }

}  // namespace rtl
