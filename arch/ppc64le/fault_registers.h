// The registers of a 64-bit POWER fault context: the faulting instruction
// (the next instruction address, NIP, word 32 of the saved registers), and
// the frame record of the routine it lies in, which the back chain of the
// routine's stack pointer (r1) names.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) { return registers.gp_regs[32]; }

inline uintptr_t context_sp(const mcontext_t& registers) { return registers.gp_regs[1]; }

inline uintptr_t context_record(const mcontext_t& registers) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return *reinterpret_cast<const uintptr_t*>(registers.gp_regs[1]);
}

}  // namespace rtl
