// The process entry: what the C library's start-up code calls.  It installs
// the fault handler and the interrupt's handler and calls the program's
// routine as the outermost frame; the routine ends the process itself,
// through the exit sequence.
#include "system/entry.h"

#include "arch/outermost_call.h"
#include "system/fault_handler.h"
#include "system/interrupt.h"

int main() {
  rtl::install_fault_handler(__builtin_frame_address(0));
  rtl::install_interrupt_handler();
  rtl_call_outermost(program::main);
}
