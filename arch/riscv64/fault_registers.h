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
// stack: then the record is made here, from that link and ra.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) { return registers.__gregs[REG_PC]; }

inline uintptr_t context_sp(const mcontext_t& registers) { return registers.__gregs[REG_SP]; }

namespace leaf_frame {

// The largest distance from the stack pointer to a frame's top that is taken
// for a frame of the program's routines: the word below such a top lies
// between the two, on the stack.
inline constexpr uintptr_t kLargestFrame = uintptr_t{64} * 1024;

// The record made for a routine that saves no return address: the link
// (word -2 from its end) and the return address (word -1).
inline uintptr_t record[2] = {};

}  // namespace leaf_frame

inline uintptr_t context_record(const mcontext_t& registers) {
  const uintptr_t top = registers.__gregs[REG_S0];
  const uintptr_t stack = registers.__gregs[REG_SP];
  if (top <= stack || top - stack > leaf_frame::kLargestFrame || top % sizeof(uintptr_t) != 0) {
    return top;
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const uintptr_t below = reinterpret_cast<const uintptr_t*>(top)[-1];
  if (below <= top) {
    return top;  // a return address: a whole record
  }
  leaf_frame::record[0] = below;
  leaf_frame::record[1] = registers.__gregs[REG_RA];
  return reinterpret_cast<uintptr_t>(&leaf_frame::record[2]);
}

}  // namespace rtl
