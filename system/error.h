// The calls that record a run-time error (its state: error_state.h) and
// end the program through HALT.
#pragma once

#include "textio/types.h"

namespace rtl {

// Reports an error for the routine that called the owner of `frame`, the
// owner's frame address (__builtin_frame_address(0) in it).
[[noreturn]] void HANDLEERRORFRAME(LONGINT number, void* frame);

// Records a run-time error and ends the program through HALT.  While the
// error report walks the frames, the error ends the walk instead.
[[noreturn]] void HANDLEERRORADDRFRAME(LONGINT number, void* address, void* frame);

// The same for the fault handler's error `number`, at the instruction
// where the fault came: the report names the line that holds it.
[[noreturn]] void raise_fault_error(LONGINT number, void* instruction, void* frame);

}  // namespace rtl
