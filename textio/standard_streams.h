// Opening streams on handles, and the five standard text streams, open for
// the whole run.  OUTPUT and STDOUT are two independent records on the same
// handle, each with its own buffer; so are ERROUTPUT and STDERR.
#pragma once

#include "textio/os.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

extern TEXTREC INPUT;
extern TEXTREC OUTPUT;
extern TEXTREC ERROUTPUT;
extern TEXTREC STDOUT;
extern TEXTREC STDERR;

extern OSHANDLE STDINPUTHANDLE;
extern OSHANDLE STDOUTPUTHANDLE;
extern OSHANDLE STDERRORHANDLE;

// Line-end style chosen when a stream is assigned: 0 LF, 1 CR LF, 2 CR.
extern LONGINT DEFAULTTEXTLINEBREAKSTYLE;

// Puts a record into its initial closed state.
void ASSIGN(TEXTREC& f);

// Opens a record directly on an already open handle, for input or output.
// An output stream asks the device test of its handle here, once: on a
// device every line leaves as its line end is written.
void OPENSTDIO(TEXTREC& f, LONGINT mode, OSHANDLE handle);

// The device test: true exactly when the handle is a character device, such
// as a terminal (a console).  The streams ask it when they open, and the
// error report asks it again for the stream it writes to.
bool DO_ISDEVICE(OSHANDLE handle);

// Fetches the standard handles and opens the five streams on them, with one
// device test for each output handle.
void SYSINITSTDIO();

// The streams that the program's reads and writes address.
TEXTREC& get_input();
TEXTREC& get_output();

}  // namespace rtl
