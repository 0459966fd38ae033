// The I/O check that the program runs right after each stream operation.
#pragma once

namespace rtl {

// Turns a pending I/O result into a run-time error reported at the address
// right after this call.  It must stay a real call with a frame of its own,
// never inlined, cloned or split, or that address would be wrong.
#if defined(__clang__)
__attribute__((noinline)) void io_check();  // clang makes no clones
#else
__attribute__((noipa)) void io_check();
#endif

}  // namespace rtl
