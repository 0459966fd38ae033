// The pending I/O result.  Stream operations never return a failure: they
// leave its number here, and every data operation does nothing while it is
// not 0, until the caller's I/O check has taken it.
#pragma once

#include <stdint.h>

#include "textio/types.h"

namespace rtl {

extern uint16_t INOUTRES;

// The operating-system error number of the last failed call; 0 otherwise.
extern LONGINT ERRNO;

// Maps ERRNO into INOUTRES, whatever INOUTRES held, and clears ERRNO.
void ERRNO2INOUTRES();

}  // namespace rtl
