// The handler for operating-system faults (SIGSEGV, SIGBUS).  A fault while
// the error report walks the frames ends the walk; a fault anywhere else is
// run-time error kFaultError at the faulting address.
#pragma once

#include <stdint.h>

namespace rtl {

constexpr uint16_t kFaultError = 216;

// Exit sequences that faults may start one inside another: the first
// fault's, then one for each fault that the program raises itself while a
// report is made outside the frame walk.  A fault that would start one more
// ends the process at once with the status in force, nothing more written:
// a write that always faults cannot keep the process from ending.
constexpr int kMaxFaultExits = 4;

// Installed by the process entry, on a stack of its own so that it also runs
// when the fault is an overflowed stack.  `stack_top` is the entry's own
// frame address, which bounds the frame records of the program's stack
// (arch/frame_record.h); nil when it is not known.
void install_fault_handler(const void* stack_top);

// Puts the default actions back, right before the process exits.
void withdraw_fault_handler();

}  // namespace rtl
