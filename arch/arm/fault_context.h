// Where a fault interrupted a 32-bit ARM program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer of ARM state, r11).
#pragma once

#include <ucontext.h>

namespace rtl {

inline void* fault_address(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.arm_pc);
}

inline void* fault_frame(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.arm_fp);
}

}  // namespace rtl
