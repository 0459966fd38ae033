// The frame record of a routine, found from its frame address: the value
// of __builtin_frame_address(0) in it, which is the record itself wherever
// the frame pointer points at it; and the bound of the records of the
// routines it calls, which lie below it on the stack.  A processor whose
// frame address lies elsewhere has a frame_record.h of its own.  The
// record's layout is frame_words.h's.
#pragma once

#include <stdint.h>

#include "arch/frame_words.h"

namespace rtl {

inline void* frame_record_of(void* frame_address) { return frame_address; }

// Whether `record` can be the frame record of a routine that the routine
// whose frame address is `caller` calls, directly or through others.
inline bool record_of_a_callee(const void* record, const void* caller) {
  return reinterpret_cast<uintptr_t>(record) < reinterpret_cast<uintptr_t>(caller);
}

}  // namespace rtl
