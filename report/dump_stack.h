// The frame walk of the error report.
#pragma once

#include <stdint.h>

#include "textio/textrec.h"

namespace rtl {

// Frame limit of the walk when the report goes to a character device.
extern const uint16_t MAX_FRAME_DUMP;

// Writes one backtrace line for each frame of the chain from `frame` up.
// The walk ends at a nil return address or frame link, at a link that does
// not climb to a higher address, after MAX_FRAME_DUMP + 1 lines on a device
// and 257 otherwise, and at a run-time error or a fault while it runs.
void DUMP_STACK(TEXTREC& f, void* frame);

}  // namespace rtl
