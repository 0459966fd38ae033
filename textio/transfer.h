// The transfer operations that an opened stream carries in its record, and
// the byte-level reads and writes beneath them.  Each of the latter turns a
// failed call into a pending I/O result.
#pragma once

#include <stdint.h>

#include "textio/os.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

// Refills an input stream's buffer with one read of at most BUFCAPACITY bytes.
void FILEREADFUNC(TEXTREC& f);

// Writes an output stream's waiting bytes out and empties the buffer; a
// write that falls short sets INOUTRES to 101 and drops what was not written.
void FILEWRITEFUNC(TEXTREC& f);

// Reads at most `count` bytes; returns the count read, 0 at the end of input
// or when the read failed.
LONGINT DO_READ(OSHANDLE handle, uint8_t* bytes, LONGINT count);

// Writes `count` bytes; returns the count written, which differs from
// `count` when a call failed.
LONGINT DO_WRITE(OSHANDLE handle, const uint8_t* bytes, LONGINT count);

}  // namespace rtl
