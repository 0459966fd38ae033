// The run-time error report, written by the exit sequence when a run-time
// error is recorded.
#pragma once

#include <stdint.h>

namespace rtl {

// Writes to STDOUT: "Runtime error N at $ADDR" for the error's number and
// code address, the backtrace line of that address (of the instruction
// itself when `at_instruction`, a fault's, and otherwise of a return
// address), one line for each frame of the chain from `frame` up, and an
// empty line.  No I/O check follows any of its writes.
void write_error_report(uint16_t code, const void* address, bool at_instruction, void* frame);

}  // namespace rtl
