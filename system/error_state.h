// The state of a run-time error: recorded when the error is raised
// (error.h), read by the exit sequence that reports it and ends the
// process with its number (exit.h).  Neither of the two needs the other's
// calls to reach it.  Beside it, whether the program has begun to end.
#pragma once

#include <stdint.h>

#include "textio/types.h"

namespace rtl {

// The exit status handed to the operating system; written only by HALT.
extern LONGINT operatingsystem_result;

extern uint16_t ERRORCODE;  // number of the run-time error being reported
extern void* ERRORADDR;     // code address of the error; nil while none
extern void* ERRORBASE;     // frame in which the error is reported
// Whether ERRORADDR is the instruction where a fault came, rather than a
// return address: its source line is then the one that holds it.
extern bool error_at_instruction;

// True from the moment the program begins to end: a run-time error is being
// recorded, or the exit sequence runs.  The fault handler ignores a fault
// sent from outside from then on.
bool exit_begun();
void begin_exit();

}  // namespace rtl
