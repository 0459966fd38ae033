// The frame record of a 64-bit POWER routine (ELFv2) is the header of its
// caller's frame: word 0 is the back chain, the caller's caller's frame,
// which every frame keeps; the routine's prologue saves the link register
// (the return address) in word 2.  The frame walk reads the words at these
// offsets, in words from the record.
#pragma once

namespace rtl {

inline constexpr int kCallerFrameWord = 0;
inline constexpr int kCallerAddrWord = 2;

}  // namespace rtl
