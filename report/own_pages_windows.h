// Storage of the run-time library's own on Windows that no fault of the
// program's data can reach: each object of it fills whole pages, which
// hold nothing else.  A page of the program's data that faults (made
// no-access or read-only while the program waits, or gone with its file)
// is then never one of these, so the fault handler and the frame walk's
// guard, which read and write nothing but these, the stack and the
// thread's own record, can always do their part.
#pragma once

#include <stddef.h>

namespace rtl {

// The page of x86 Windows, 32-bit and 64-bit.
inline constexpr size_t kPageSize = 4096;

// `T` on pages of its own: aligned to a page, and, since an object's size
// is a multiple of its alignment, filling its last page to the end.
template <typename T>
struct alignas(kPageSize) OwnPages {
  T value;
};

}  // namespace rtl
