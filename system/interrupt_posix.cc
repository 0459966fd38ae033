#include "system/interrupt.h"

namespace rtl {

// The terminal sends SIGINT, whose default action the program keeps: the
// process ends at once, killed by the signal (130 in a shell).
void install_interrupt_handler() {}

}  // namespace rtl
