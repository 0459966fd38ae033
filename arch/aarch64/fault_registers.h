// The registers of an AArch64 fault context: the faulting instruction, and
// the frame pointer (x29), which points at the routine's frame record.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) { return registers.pc; }

inline uintptr_t context_sp(const mcontext_t& registers) { return registers.sp; }

inline uintptr_t context_record(const mcontext_t& registers) { return registers.regs[29]; }

}  // namespace rtl
