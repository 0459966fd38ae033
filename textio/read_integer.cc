#include "textio/convert.h"
#include "textio/inoutres.h"
#include "textio/read.h"
#include "textio/read_steps.h"

namespace rtl {

void read_integer(TEXTREC& f, LONGINT& target) {
  target = 0;
  if (!CHECKREAD(f)) {
    return;
  }
  SHORTSTRING<255> token;
  if (IGNORESPACES(f)) {
    if (stopped(f)) {
      return;
    }
    READNUMERIC(f, token, 255);
  }
  if (token.length == 0) {
    return;
  }
  // A token that goes on past 255 bytes is not a number: converting only its
  // first 255 bytes would give a different one.
  if (token.length == 255 && !stopped(f) && !is_blank(f.BUFFER[f.BUFINDEX])) {
    INOUTRES = 106;
    return;
  }
  LONGINT error_position = 0;
  target = convert_to_integer(token, error_position);
  if (error_position != 0) {
    INOUTRES = 106;
  }
}

}  // namespace rtl
