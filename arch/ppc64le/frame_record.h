// A 64-bit POWER routine's frame address (__builtin_frame_address(0)) is
// its own stack pointer once its frame is allocated; its record is its
// caller's frame header, which the back chain at word 0 of its own frame
// names.  So the frame address of a routine is already the record of each
// routine it calls, and the records of their callees lie below it.
#pragma once

#include <stdint.h>

#include "arch/frame_words.h"

namespace rtl {

inline void* frame_record_of(void* frame_address) {
  return frame_address == nullptr ? nullptr : *static_cast<void**>(frame_address);
}

// Whether `record` can be the frame record of a routine that the routine
// whose frame address is `caller` calls, directly or through others.
inline bool record_of_a_callee(const void* record, const void* caller) {
  return reinterpret_cast<uintptr_t>(record) <= reinterpret_cast<uintptr_t>(caller);
}

}  // namespace rtl
