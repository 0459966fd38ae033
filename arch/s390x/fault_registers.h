// The registers of an IBM Z fault context: the faulting instruction (the
// program status word's address), and the frame record of the routine it
// lies in, which its own frame's back chain names (word 0 at its stack
// pointer, r15): the stack pointer it was entered with.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const ucontext_t& context) { return context.uc_mcontext.psw.addr; }

inline uintptr_t context_sp(const ucontext_t& context) { return context.uc_mcontext.gregs[15]; }

inline uintptr_t context_record(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return *reinterpret_cast<const uintptr_t*>(context.uc_mcontext.gregs[15]);
}

}  // namespace rtl
