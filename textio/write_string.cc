/*
 * Stores any padding before the text, which is never cut to the width.
 */
#include "textio/inoutres.h"
#include "textio/put.h"
#include "textio/write.h"
#include "textio/write_mode.h"

namespace rtl {

void write_string(TEXTREC& f, Text text, LONGINT width) {
  if (INOUTRES != 0 || !writable(f)) {
    return;
  }
  // Length 2 at width 5 gives 3 blanks; a negative width gives none.
  if (text.length < width) {
    put_blanks(f, width - text.length);
  }
  put_bytes(f, text.chars, text.length);
}

}  // namespace rtl
