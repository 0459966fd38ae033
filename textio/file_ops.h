// The transfer operations that an opened stream carries in its record.
#pragma once

#include "textio/textrec.h"

namespace rtl {

// Refills an input stream's buffer with one read of at most BUFCAPACITY bytes.
void FILEREADFUNC(TEXTREC& f);

// Writes an output stream's waiting bytes out and empties the buffer; a
// write that falls short sets INOUTRES to 101 and drops what was not written.
void FILEWRITEFUNC(TEXTREC& f);

}  // namespace rtl
