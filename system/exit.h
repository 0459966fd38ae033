// The exit sequence: finalisation, the error report when an error is
// recorded, writing out of the output streams, and process exit.
#pragma once

#include "textio/types.h"

namespace rtl {

// Ends the process with `code` as exit status after the exit sequence.
[[noreturn]] void HALT(LONGINT code);

// The exit sequence: INTERNALEXIT, then SYSTEM_EXIT.
[[noreturn]] void DO_EXIT();

void INTERNALEXIT();
[[noreturn]] void SYSTEM_EXIT();

}  // namespace rtl
