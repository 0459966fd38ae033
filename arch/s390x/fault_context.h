// Where a fault interrupted an IBM Z program, from the context that the
// kernel hands the signal handler: the faulting instruction (the program
// status word's address), and the frame record of the routine it lies in,
// which its own frame's back chain names (word 0 at its stack pointer,
// r15): the stack pointer it was entered with.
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

}  // namespace rtl
