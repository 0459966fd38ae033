// The frame record of an IBM Z routine compiled with -mbackchain is the
// register save area of its caller's frame, where the routine's prologue
// saves the return register (r14, word 14); word 0 of that area is the
// back chain, the caller's own record.  A routine's frame address
// (__builtin_frame_address) is that area, its stack pointer on entry.  The
// frame walk reads the words at these offsets, in words from that address.
#pragma once

namespace rtl {

inline constexpr int kCallerFrameWord = 0;
inline constexpr int kCallerAddrWord = 14;

}  // namespace rtl
