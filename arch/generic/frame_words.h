// Where the frame walk finds a caller in a frame record, in words from the
// record: most processors' prologues store the caller's frame pointer at
// the record and the return address in the word above it (x86's call
// pushes it there, AArch64's stp stores the pair so).  A processor whose
// record is laid out otherwise has a frame_words.h of its own.
#pragma once

namespace rtl {

inline constexpr int kCallerFrameWord = 0;
inline constexpr int kCallerAddrWord = 1;

}  // namespace rtl
