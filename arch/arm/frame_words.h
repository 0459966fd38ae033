// The frame record of a 32-bit ARM routine compiled in ARM state: its
// prologue pushes the caller's frame pointer and the link register (the
// return address), and points the frame pointer (r11) at the second, so
// the caller's frame lies one word below it.  The frame walk reads the
// words at these offsets, in words from the frame pointer.
#pragma once

#if defined(__thumb__)
#error "the frame walk needs ARM state (-marm): in Thumb state the record has no fixed layout"
#endif

namespace rtl {

inline constexpr int kCallerFrameWord = -1;
inline constexpr int kCallerAddrWord = 0;

}  // namespace rtl
