// Decimal text of 32-bit integers.
#pragma once

#include "textio/shortstring.h"
#include "textio/types.h"

namespace rtl {

// The digits of `magnitude`, after a minus sign when `negative`, into at most
// `capacity` bytes of `out` (the least significant digits are dropped when
// they do not fit); returns the number of bytes stored.
uint8_t int_str_into(LONGWORD magnitude, bool negative, char* out, uint8_t capacity);

template <uint8_t Capacity>
void INT_STR(LONGINT value, SHORTSTRING<Capacity>& s) {
  // Negating in unsigned arithmetic gives -2147483648 its magnitude without
  // a special case.
  const auto bits = static_cast<LONGWORD>(value);
  s.length = int_str_into(value < 0 ? 0U - bits : bits, value < 0, s.chars, Capacity);
}

template <uint8_t Capacity>
void INT_STR(LONGWORD value, SHORTSTRING<Capacity>& s) {
  s.length = int_str_into(value, false, s.chars, Capacity);
}

}  // namespace rtl
