// The number syntax of input: an optional sign, then a decimal integer, or
// an integer in base 16 ($, x, X, 0x or 0X), base 8 (&) or base 2 (%).
#pragma once

#include <stdint.h>

#include "textio/shortstring.h"
#include "textio/types.h"

namespace rtl {

struct NumberStart {
  uint8_t position;  // 1-based index of the first digit to convert
  bool negative;
  uint8_t base;
};

// Reads the sign and the base prefix and passes over leading zeros, never the
// token's last byte.
NumberStart INITVAL(Text token);

// Converts a token of 1 to 255 bytes for a 4-byte target.  On success
// `error_position` is 0; otherwise it is the 1-based index of the first byte
// that is not a digit of the base or takes the value past the limit (the
// length plus one when no digit follows the sign and prefix), and the value
// is 0.
LONGINT convert_to_integer(Text token, LONGINT& error_position);

}  // namespace rtl
