// Where a fault interrupted a 32-bit x86 program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer, ebp).
#pragma once

#include <ucontext.h>

namespace rtl {

inline void* fault_address(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_EIP]);
}

inline void* fault_frame(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_EBP]);
}

}  // namespace rtl
