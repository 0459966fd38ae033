// The frame record of a 64-bit RISC-V routine: its prologue stores the
// return address (ra) and the caller's frame pointer just below the stack
// pointer it was entered with, and points the frame pointer (s0) at that
// top of its frame.  The frame walk reads the words at these offsets, in
// words from the frame pointer.
#pragma once

namespace rtl {

inline constexpr int kCallerFrameWord = -2;
inline constexpr int kCallerAddrWord = -1;

}  // namespace rtl
