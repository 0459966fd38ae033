// The handler for operating-system faults (SIGSEGV, SIGBUS).  A fault while
// the error report walks the frames ends the walk; a fault anywhere else is
// run-time error FAULT_ERROR at the faulting address.
#pragma once

#include <stdint.h>

namespace rtl {

constexpr uint16_t FAULT_ERROR = 216;

// Installed by the process entry, on a stack of its own so that it also runs
// when the fault is an overflowed stack.
void install_fault_handler();

// Puts the default actions back, right before the process exits.
void withdraw_fault_handler();

}  // namespace rtl
