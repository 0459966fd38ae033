// The process entry: what the C library's start-up code calls.  It installs
// the fault handler and the interrupt's handler and calls the program's
// routine as the outermost frame; the routine ends the process itself,
// through the exit sequence.
#include "system/entry.h"

#include "arch/outermost_call.h"
#include "system/fault_handler.h"
#include "system/interrupt.h"

namespace {

// Runs as an outermost frame of its own, as main does after it: the C
// library's start-up code keeps no frame records (its frame register holds
// whatever it likes), so a fault before main walks up to this routine's
// frame and ends there instead of reading on into the C library's.
[[noreturn]] void enter() {
  rtl::install_fault_handler(__builtin_frame_address(0));
  rtl::install_interrupt_handler();
  rtl_call_outermost(program::main);
}

}  // namespace

int main() { rtl_call_outermost(enter); }
