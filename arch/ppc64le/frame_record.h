// A 64-bit POWER routine's frame address (__builtin_frame_address(0)) is
// its own stack pointer once its frame is allocated; its record is its
// caller's frame header, which the back chain at word 0 of its own frame
// names.
#pragma once

#include "arch/frame_words.h"

namespace rtl {

inline void* frame_record_of(void* frame_address) {
  return frame_address == nullptr ? nullptr : *static_cast<void**>(frame_address);
}

}  // namespace rtl
