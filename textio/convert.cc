/*
 * Turns a token into a 32-bit integer in two steps: INITVAL settles the sign, the base and the
 * first digit, then convert_to_integer accumulates from there until the end or the first bad byte.
 */
#include "textio/convert.h"

namespace rtl {

namespace {

// 16 stands for a byte that is a digit of no base.
LONGWORD digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<LONGWORD>(c - '0');
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<LONGWORD>(c - 'A' + 10);
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<LONGWORD>(c - 'a' + 10);
  }
  return 16;
}

}  // namespace

NumberStart INITVAL(Text token) {
  NumberStart start{1, false, 10};
  // The token's byte at a 1-based position.
  auto at = [&](uint8_t position) { return token.chars[position - 1]; };
  if (start.position <= token.length) {
    if (at(start.position) == '-') {
      start.negative = true;
      ++start.position;
    } else if (at(start.position) == '+') {
      ++start.position;
    }
  }
  if (start.position <= token.length) {
    switch (at(start.position)) {
      case '$':
      case 'x':
      case 'X':
        start.base = 16;
        ++start.position;
        break;
      case '&':
        start.base = 8;
        ++start.position;
        break;
      case '%':
        start.base = 2;
        ++start.position;
        break;
      case '0':
        // The strict comparison keeps the look at the next byte inside the token.
        if (start.position < token.length &&
            (at(start.position + 1) == 'x' || at(start.position + 1) == 'X')) {
          start.base = 16;
          start.position += 2;
        }
        break;
      default:
        break;
    }
  }
  // Stopping at the last byte leaves "0" a digit to convert.
  while (start.position < token.length && at(start.position) == '0') {
    ++start.position;
  }
  return start;
}

LONGINT convert_to_integer(Text token, LONGINT& error_position) {
  const NumberStart start = INITVAL(token);
  if (start.position > token.length) {
    error_position = start.position;
    return 0;
  }
  // Bases other than ten may fill all 32 bits, so $FFFFFFFF gives -1.
  LONGWORD limit = 0xFFFFFFFFU;
  if (start.base == 10) {
    limit = start.negative ? 2147483648U : 2147483647U;
  }
  const LONGWORD base = start.base;
  LONGWORD m = 0;
  // The counter is wider than uint8_t, which would wrap at 255 and never pass a token of that
  // length.
  for (LONGINT position = start.position; position <= token.length; ++position) {
    // For 2147483648 the last step has m = 214748364 and d = 8: 2147483640 exceeds 2147483647 - 8,
    // so position 10 is the error; after a minus sign the limit is one higher and it passes.
    const LONGWORD d = digit_value(token.chars[position - 1]);
    // m * base + d > limit is tested without leaving 32 bits.
    if (d >= base || m > 0xFFFFFFFFU / base || m * base > limit - d) {
      error_position = position;
      return 0;
    }
    m = m * base + d;
  }
  error_position = 0;
  return static_cast<LONGINT>(start.negative ? 0U - m : m);
}

}  // namespace rtl
