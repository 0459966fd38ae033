// The registers of a 64-bit POWER fault context, the kernel's saved
// registers (gp_regs): the faulting instruction (the next instruction
// address, NIP, word 32), the link register (word 36), and the frame record
// of the routine it lies in, which the back chain of the routine's stack
// pointer (r1) names.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

namespace power_registers {

inline constexpr int kStackPointer = 1;
inline constexpr int kNextInstruction = 32;
inline constexpr int kLinkRegister = 36;

}  // namespace power_registers

inline uintptr_t context_pc(const ucontext_t& context) {
  return context.uc_mcontext.gp_regs[power_registers::kNextInstruction];
}

inline uintptr_t context_sp(const ucontext_t& context) {
  return context.uc_mcontext.gp_regs[power_registers::kStackPointer];
}

inline uintptr_t context_link(const ucontext_t& context) {
  return context.uc_mcontext.gp_regs[power_registers::kLinkRegister];
}

inline uintptr_t context_record(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return *reinterpret_cast<const uintptr_t*>(context_sp(context));
}

}  // namespace rtl
