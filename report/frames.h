// The frame record that every routine on the call chain keeps while it runs:
// the caller's frame (the frame link) and the return address into the
// caller, each at its processor's offset from the frame (arch/frame_record.h).
// The frame walk reads the chain of them.
#pragma once

#include "arch/frame_record.h"

namespace rtl {

// Both give nil for a nil frame.
inline void* GET_CALLER_FRAME(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[kCallerFrameWord];
}

inline void* GET_CALLER_ADDR(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[kCallerAddrWord];
}

}  // namespace rtl
