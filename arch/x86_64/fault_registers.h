// The registers of a 64-bit x86 fault context: the faulting instruction,
// and the frame pointer (rbp), which points at the routine's frame record.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) {
  return static_cast<uintptr_t>(registers.gregs[REG_RIP]);
}

inline uintptr_t context_sp(const mcontext_t& registers) {
  return static_cast<uintptr_t>(registers.gregs[REG_RSP]);
}

inline uintptr_t context_record(const mcontext_t& registers) {
  return static_cast<uintptr_t>(registers.gregs[REG_RBP]);
}

}  // namespace rtl
