// Reading integers and line ends from an input stream, down to the
// operating system's read.  Neither operation returns a status: a failure is
// left in INOUTRES for the caller's I/O check.  Reading never writes an
// output stream out.
#pragma once

#include <stdint.h>

#include "textio/os.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

// A Ctrl-Z byte marks the end of input for good while this is true.
extern bool CTRLZMARKSEOF;

// Skips blanks and line ends, takes the next token and converts it.  Always
// writes the target: the token's value, or 0 at the end of input or on error.
void read_integer(TEXTREC& f, LONGINT& target);

// Consumes the rest of the current line together with its line end (LF, CR,
// or CR LF).
void read_line_end(TEXTREC& f);

// The TRANSFEROP of an input stream: refills its buffer with one read of at
// most BUFCAPACITY bytes.
void FILEREADFUNC(TEXTREC& f);

// Reads at most `count` bytes; returns the count read, 0 at the end of input
// or when the read failed, which leaves its mapped error in INOUTRES.
LONGINT DO_READ(OSHANDLE handle, uint8_t* bytes, LONGINT count);

}  // namespace rtl
