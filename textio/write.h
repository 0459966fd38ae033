// Writing to output streams, down to the operating system's write.  Each
// write operation does nothing while INOUTRES is not 0; on a stream that is
// not open for output it sets INOUTRES to 105 (open for input) or 103 (any
// other mode) and leaves the stream untouched.  A width pads the text with
// blanks on the left; width 0 adds nothing.
#pragma once

#include <stdint.h>

#include "textio/os.h"
#include "textio/shortstring.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

void write_string(TEXTREC& f, Text text, LONGINT width);
void write_signed_integer(TEXTREC& f, LONGINT value, LONGINT width);
void write_unsigned_integer(TEXTREC& f, LONGWORD value, LONGINT width);

// Writes the stream's LINEBREAK, then runs its LINEFLUSHOP, if it has one.
void write_line_end(TEXTREC& f);

// Writes out the waiting bytes of an output stream.
void FLUSH(TEXTREC& f);

// The TRANSFEROP of an output stream, and its LINEFLUSHOP on a device:
// writes the waiting bytes out and empties the buffer; a write that falls
// short sets INOUTRES to 101 and drops what was not written.
void FILEWRITEFUNC(TEXTREC& f);

// Writes `count` bytes; returns the count written, which differs from
// `count` when a call failed, leaving its mapped error in INOUTRES.
LONGINT DO_WRITE(OSHANDLE handle, const uint8_t* bytes, LONGINT count);

}  // namespace rtl
