// The run-time error report, written by the exit sequence when a run-time
// error is recorded.
#pragma once

namespace rtl {

// Writes to STDOUT: "Runtime error N at $ADDR", the backtrace line of the
// error address, one line for each frame above it, and an empty line.  No
// I/O check follows any of its writes.
void write_error_report();

}  // namespace rtl
