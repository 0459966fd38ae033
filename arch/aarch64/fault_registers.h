// The registers of an AArch64 fault context: the faulting instruction, and
// the frame pointer (x29), which points at the routine's frame record.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const ucontext_t& context) { return context.uc_mcontext.pc; }

inline uintptr_t context_sp(const ucontext_t& context) { return context.uc_mcontext.sp; }

inline uintptr_t context_record(const ucontext_t& context) { return context.uc_mcontext.regs[29]; }

}  // namespace rtl
