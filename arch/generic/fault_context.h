// Where a fault interrupted the program, from the context that the kernel
// hands the signal handler: the faulting instruction, the frame record of
// the routine it lies in, the stack pointer, and the return address while
// the routine has no record.  Which registers hold them, and where in the
// context they lie, is the processor's (its fault_registers.h and
// unframed_return.h, which read the ucontext_t themselves: its mcontext_t
// may differ between C libraries).
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"
#include "arch/unframed_return.h"

namespace rtl {

// NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
inline void* fault_address(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_pc(context));
}

inline void* fault_frame(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_record(context));
}

inline void* fault_stack_pointer(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_sp(context));
}

// Nil where the routine has its record, or where the processor's folder
// cannot tell.  The routine's caller's record is then fault_frame's.
inline void* unframed_return_address(const ucontext_t& context) {
  return reinterpret_cast<void*>(unframed_return(context));
}
// NOLINTEND(performance-no-int-to-ptr)

}  // namespace rtl
