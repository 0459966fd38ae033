// The registers of a 64-bit RISC-V fault context: the faulting instruction
// (pc), and the frame record of the routine it lies in, which the frame
// pointer (s0) ends: s0 points at the top of the routine's frame.
//
// A routine that calls nothing saves no return address: its prologue
// stores the caller's frame pointer in the word just below s0, where a
// record holds the return address, and the return address stays in ra.
// Read as a record, that frame would give the caller's frame pointer for a
// return address and an unwritten word for the link.  The word below s0 is
// a frame pointer when it points above s0 (the callers' frames lie above),
// where a return address, into the program's code, lies far below the
// stack: the record is then the caller's, and the return address ra's
// (unframed_return.h).
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const ucontext_t& context) {
  return context.uc_mcontext.__gregs[REG_PC];
}

inline uintptr_t context_sp(const ucontext_t& context) {
  return context.uc_mcontext.__gregs[REG_SP];
}

namespace leaf_frame {

// The largest distance from the stack pointer to a frame's top that is taken
// for a frame of the program's routines: the word below such a top lies
// between the two, on the stack.
inline constexpr uintptr_t kLargestFrame = uintptr_t{64} * 1024;

// The caller's frame pointer, where s0 ends the frame of a routine that
// calls nothing (the only word below s0 is the caller's s0); 0 where it
// does not.
inline uintptr_t caller_of_leaf(const ucontext_t& context) {
  const uintptr_t top = context.uc_mcontext.__gregs[REG_S0];
  const uintptr_t stack = context.uc_mcontext.__gregs[REG_SP];
  if (top <= stack || top - stack > kLargestFrame || top % sizeof(uintptr_t) != 0) {
    return 0;
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const uintptr_t below = reinterpret_cast<const uintptr_t*>(top)[-1];
  return below > top ? below : 0;
}

}  // namespace leaf_frame

inline uintptr_t context_record(const ucontext_t& context) {
  const uintptr_t caller = leaf_frame::caller_of_leaf(context);
  return caller != 0 ? caller : context.uc_mcontext.__gregs[REG_S0];
}

}  // namespace rtl
