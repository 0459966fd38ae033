// Writing to output streams.  Each operation does nothing while INOUTRES is
// not 0; on a stream that is not open for output it sets INOUTRES to 105
// (open for input) or 103 (any other mode) and leaves the stream untouched.
// A width pads the text with blanks on the left; width 0 adds nothing.
#pragma once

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

}  // namespace rtl
