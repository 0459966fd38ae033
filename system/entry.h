// The routine that the program provides and the process entry calls: the
// run-time system's one reference to the layer above it, resolved when the
// program is linked, as a C library's start-up code calls main.
#pragma once

namespace program {

// Prompts, reads, writes and ends the process through the exit sequence:
// it never returns.
[[noreturn]] void main();

}  // namespace program
