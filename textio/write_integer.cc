/*
 * Turns an integer into text with INT_STR and leaves the mode test, padding and storing to
 * write_string.
 */
#include "textio/inoutres.h"
#include "textio/int_str.h"
#include "textio/write.h"

namespace rtl {

void write_signed_integer(TEXTREC& f, LONGINT value, LONGINT width) {
  // write_string tests this too; returning here spares the conversion.
  if (INOUTRES != 0) {
    return;
  }
  SHORTSTRING<255> text;
  INT_STR(value, text);
  write_string(f, text, width);
}

void write_unsigned_integer(TEXTREC& f, LONGWORD value, LONGINT width) {
  if (INOUTRES != 0) {
    return;
  }
  SHORTSTRING<255> text;
  INT_STR(value, text);
  write_string(f, text, width);
}

}  // namespace rtl
