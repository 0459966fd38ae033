// Where a fault interrupted the program, from the context that the kernel
// hands the signal handler: the faulting instruction, and the frame record
// of the routine it lies in.  Which registers hold them is the processor's
// (its fault_registers.h).
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

inline void* fault_address(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context_pc(context.uc_mcontext));
}

inline void* fault_frame(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context_record(context.uc_mcontext));
}

}  // namespace rtl
