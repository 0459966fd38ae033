// The registers of a 64-bit RISC-V fault context: the faulting instruction
// (pc), and the frame pointer (s0), which points at the top of the
// routine's frame, where its record ends.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) { return registers.__gregs[REG_PC]; }

inline uintptr_t context_record(const mcontext_t& registers) { return registers.__gregs[REG_S0]; }

}  // namespace rtl
