// Where a fault interrupted the program, from the context that the kernel
// hands the signal handler: the faulting instruction, the frame record of
// the routine it lies in, the stack pointer, and the return address while
// the routine has no record.  Which registers hold them is the processor's
// (its fault_registers.h and unframed_return.h).
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"
#include "arch/unframed_return.h"

namespace rtl {

// NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
inline void* fault_address(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_pc(context.uc_mcontext));
}

inline void* fault_frame(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_record(context.uc_mcontext));
}

inline void* fault_stack_pointer(const ucontext_t& context) {
  return reinterpret_cast<void*>(context_sp(context.uc_mcontext));
}

// Nil where the routine has its record, or where the processor's folder
// cannot tell.
inline void* unframed_return_address(const ucontext_t& context) {
  return reinterpret_cast<void*>(unframed_return(context.uc_mcontext));
}
// NOLINTEND(performance-no-int-to-ptr)

}  // namespace rtl
