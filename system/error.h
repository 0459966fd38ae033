// The error state of a run-time error, and the calls that record it.
#pragma once

#include <stdint.h>

#include "textio/types.h"

namespace rtl {

// The exit status handed to the operating system; written only by HALT.
extern LONGINT operatingsystem_result;

extern uint16_t ERRORCODE;  // number of the run-time error being reported
extern void* ERRORADDR;     // code address of the error; nil while none
extern void* ERRORBASE;     // frame in which the error is reported

// Reports an error for the routine that called the owner of `frame`.
[[noreturn]] void HANDLEERRORFRAME(LONGINT number, void* frame);

// Records a run-time error and ends the program through HALT.  While the
// error report walks the frames, the error ends the walk instead.
[[noreturn]] void HANDLEERRORADDRFRAME(LONGINT number, void* address, void* frame);

}  // namespace rtl
