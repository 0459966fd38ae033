// Where a fault interrupted an AArch64 program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer, x29).
#pragma once

#include <ucontext.h>

namespace rtl {

inline void* fault_address(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.pc);
}

inline void* fault_frame(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.regs[29]);
}

}  // namespace rtl
