// Where a fault interrupted an IBM Z program, from the context that the
// kernel hands the signal handler: the faulting instruction (the program
// status word's address), and the frame record of the routine it lies in,
// which its own frame's back chain names (word 0 at its stack pointer,
// r15): the stack pointer it was entered with; the stack pointer itself,
// and the return address while the routine has no record.
#pragma once

#include <ucontext.h>

namespace rtl {

inline void* fault_address(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.psw.addr);
}

inline void* fault_frame(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return *reinterpret_cast<void* const*>(context.uc_mcontext.gregs[15]);
}

inline void* fault_stack_pointer(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[15]);
}

// The return address of the interrupted routine while its record is not
// made, which the return register (r14) still holds: at its entry (stmg of
// registers up to r15 into the save area at r15) and at its return
// (br %r14); nil elsewhere.  Both instructions begin with bytes that say
// their length, read first.
inline void* unframed_return_address(const ucontext_t& context) {
  const auto* code = static_cast<const unsigned char*>(fault_address(context));
  const bool at_entry =
      code[0] == 0xeb && (code[1] & 0x0f) == 0x0f && (code[2] & 0xf0) == 0xf0 && code[5] == 0x24;
  const bool returning = code[0] == 0x07 && code[1] == 0xfe;
  if (at_entry || returning) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
    return reinterpret_cast<void*>(context.uc_mcontext.gregs[14]);
  }
  return nullptr;
}

}  // namespace rtl
