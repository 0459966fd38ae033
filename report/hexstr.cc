/*
 * Fills fixed-width hexadecimal text from the right, one digit per 4 bits.
 */
#include "report/hexstr.h"

namespace rtl {

SHORTSTRING<255> HEXSTR(uint64_t value, uint8_t digits) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  SHORTSTRING<255> s;
  s.length = digits;
  // 0x2F in 4 digits stores F, 2, 0, 0: "002F".
  for (uint8_t i = digits; i > 0; --i) {
    s.chars[i - 1] = kHexDigits[value & 0xF];
    value >>= 4;
  }
  return s;
}

}  // namespace rtl
