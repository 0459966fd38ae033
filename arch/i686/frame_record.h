// The frame record of a 32-bit x86 routine: its prologue pushes the
// caller's frame pointer beside the return address that the call pushed,
// and points the frame pointer (ebp) at it.  The frame walk reads the words
// at these offsets, in words from the frame pointer.
#pragma once

namespace rtl {

inline constexpr int CALLER_FRAME_WORD = 0;
inline constexpr int CALLER_ADDR_WORD = 1;

}  // namespace rtl
