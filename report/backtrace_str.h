// Backtrace lines: one code address of the error report, as text.
#pragma once

#include "textio/shortstring.h"

namespace rtl {

using BACKTRACESTRFUNC_T = SHORTSTRING<255> (*)(const void* address);

// The backtrace-line maker in force.  SYSBACKTRACESTR until the start-up
// initialisation; SYSBACKTRACESTR again for good after a failed lookup.
extern BACKTRACESTRFUNC_T BACKTRACESTRFUNC;

// "  $" and the address in hexadecimal.
SHORTSTRING<255> SYSBACKTRACESTR(const void* address);

// The plain line, followed by the routine, the source line and the source
// file where the source-position table knows them.
SHORTSTRING<255> STABBACKTRACESTR(const void* address);

// The backtrace line of the instruction at `address` (where a fault came),
// not of a return address: where STABBACKTRACESTR is in force, its source
// line is the one that holds the instruction; otherwise the maker in force
// makes it.
SHORTSTRING<255> instruction_backtrace_str(const void* address);

}  // namespace rtl
