// The frame record that every routine on the call chain keeps while it runs:
// two words, the caller's frame (the frame link) and then the return address
// into the caller.  The frame walk reads the chain of them.
#pragma once

namespace rtl {

// Both give nil for a nil frame.
inline void* GET_CALLER_FRAME(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[0];
}

inline void* GET_CALLER_ADDR(void* frame) {
  return frame == nullptr ? nullptr : static_cast<void**>(frame)[1];
}

}  // namespace rtl
