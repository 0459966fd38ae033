// Where a fault interrupted an AArch64 program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer, x29), the stack
// pointer, and the return address while the routine has no record.
#pragma once

#include <stdint.h>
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

inline void* fault_stack_pointer(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.sp);
}

// The return address of the interrupted routine while its frame record is
// not made, which the link register (x30) still holds: at the pointer
// authentication or branch target mark of its entry, at the store and the
// move of its prologue (stp x29, x30, with or without a write-back; mov or
// add x29, sp), and at its return (ret); nil elsewhere.
inline void* unframed_return_address(const ucontext_t& context) {
  const uint32_t code = *static_cast<const uint32_t*>(fault_address(context));
  const bool at_entry = code == 0xd503233f || code == 0xd503245f;
  const bool storing_the_record = (code & 0xff407fff) == 0xa9007bfd;
  const bool pointing_at_it = (code & 0xff0003ff) == 0x910003fd;
  const bool returning = code == 0xd65f03c0;
  if (at_entry || storing_the_record || pointing_at_it || returning) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
    return reinterpret_cast<void*>(context.uc_mcontext.regs[30]);
  }
  return nullptr;
}

}  // namespace rtl
