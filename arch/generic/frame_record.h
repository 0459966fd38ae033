// The frame record of a routine, found from its frame address: the value
// of __builtin_frame_address(0) in it, which is the record itself wherever
// the frame pointer points at it.  A processor whose frame address lies
// elsewhere has a frame_record.h of its own.  The record's layout is
// frame_words.h's.
#pragma once

#include "arch/frame_words.h"

namespace rtl {

inline void* frame_record_of(void* frame_address) { return frame_address; }

}  // namespace rtl
