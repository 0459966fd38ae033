// The run-time library's own stack, apart from the program's: the fault
// handler takes its signals on it, and the error report, with the
// source-position lookup beneath it, runs on it, so that a report needs no
// more of the program's stack than a normal run does.
#pragma once

#include <stddef.h>

namespace rtl {

// 64 KiB: each exit sequence that a fault starts takes 4 KiB of it on
// x86-64 (5.6 KiB on AArch64), a report with its first line lookup 6 KiB
// more, and they nest (the fault handler's bound on them keeps half
// of it unused).
inline constexpr size_t kOwnStackSize = size_t{64} * 1024;

// Its lowest byte.
char* own_stack_base();

// True when the address lies on the own stack.
bool on_own_stack(const void* address);

// Runs routine(argument) on the own stack: from its top when the caller
// runs elsewhere, and in place when it runs there already (inside the fault
// handler, or in a report that an error has interrupted), so that it nests
// below whatever is on the stack, as a signal taken there does.
void run_on_own_stack(void (*routine)(void*), void* argument);

}  // namespace rtl
