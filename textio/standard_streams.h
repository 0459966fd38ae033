// The five standard text streams, open for the whole run.  OUTPUT and
// STDOUT are two independent records on the same handle, each with its own
// buffer; so are ERROUTPUT and STDERR.
#pragma once

#include "textio/textrec.h"

namespace rtl {

extern TEXTREC INPUT;
extern TEXTREC OUTPUT;
extern TEXTREC ERROUTPUT;
extern TEXTREC STDOUT;
extern TEXTREC STDERR;

extern OSHANDLE STDINPUTHANDLE;
extern OSHANDLE STDOUTPUTHANDLE;
extern OSHANDLE STDERRORHANDLE;

// Fetches the standard handles and opens the five streams on them.
void SYSINITSTDIO();

// The streams that the program's reads and writes address.
TEXTREC& get_input();
TEXTREC& get_output();

}  // namespace rtl
