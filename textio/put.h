// Storing bytes into an output stream's buffer.  The buffer is written out
// only when incoming bytes do not fit, so a file or a pipe receives blocks of
// exactly BUFCAPACITY bytes.  Neither operation looks at INOUTRES or MODE:
// their callers have done so.
#pragma once

#include "textio/textrec.h"
#include "textio/types.h"

namespace rtl {

void put_bytes(TEXTREC& f, const char* bytes, LONGINT count);
void put_blanks(TEXTREC& f, LONGINT count);

}  // namespace rtl
