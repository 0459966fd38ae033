// Where a fault interrupted a 32-bit ARM program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer of ARM state, r11),
// the stack pointer, and the return address while the routine has no
// record.
#pragma once

#include <stdint.h>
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

inline void* fault_stack_pointer(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.arm_sp);
}

// The return address of the interrupted routine while its frame record is
// not made, which the link register still holds: at its entry (a push of
// registers that holds fp and lr), at the add that points fp at the record,
// and at its return (bx lr); nil elsewhere.
inline void* unframed_return_address(const ucontext_t& context) {
  const uint32_t code = *static_cast<const uint32_t*>(fault_address(context));
  const bool at_entry = (code & 0xffff4800) == 0xe92d4800;
  const bool pointing_at_it = (code & 0xfffff000) == 0xe28db000;
  const bool returning = code == 0xe12fff1e;
  if (at_entry || pointing_at_it || returning) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
    return reinterpret_cast<void*>(context.uc_mcontext.arm_lr);
  }
  return nullptr;
}

}  // namespace rtl
