// Where a fault interrupted a 32-bit x86 program, from the context that the
// kernel hands the signal handler: the faulting instruction, and the frame
// record of the routine it lies in (the frame pointer, ebp), the stack
// pointer, and the return address while the routine has no record.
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

inline void* fault_stack_pointer(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_ESP]);
}

// The return address of the interrupted routine while its frame record is
// not made: at its entry (push %ebp, or the endbr32 before it) and at its
// return (ret), the word at the stack pointer; after the push, until the
// frame pointer is pointed at the record (the compiler may put other
// instructions between), the word above it, for the word at the stack
// pointer is then the frame pointer's own value.  Nil elsewhere.  Each byte
// of code is read only when those before it begin a longer instruction, so
// no read passes the instruction's end.
inline void* unframed_return_address(const ucontext_t& context) {
  const auto* code = static_cast<const unsigned char*>(fault_address(context));
  auto* const* sp = static_cast<void* const*>(fault_stack_pointer(context));
  const bool at_entry =
      code[0] == 0x55 || (code[0] == 0xf3 && code[1] == 0x0f && code[2] == 0x1e && code[3] == 0xfb);
  const bool returning = code[0] == 0xc3;
  if (at_entry || returning) {
    return sp[0];
  }
  if (sp[0] == fault_frame(context)) {
    return sp[1];
  }
  return nullptr;
}

}  // namespace rtl
