// The frame record of an AArch64 routine: its prologue stores the caller's
// frame pointer and the link register (the return address) as a pair and
// points the frame pointer (x29) at the pair.  The frame walk reads the
// words at these offsets, in words from the frame pointer.
#pragma once

namespace rtl {

inline constexpr int CALLER_FRAME_WORD = 0;
inline constexpr int CALLER_ADDR_WORD = 1;

}  // namespace rtl
