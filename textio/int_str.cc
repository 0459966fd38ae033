#include "textio/int_str.h"

namespace rtl {

uint8_t int_str_into(LONGWORD magnitude, bool negative, char* out, uint8_t capacity) {
  // Digits come least significant first, so they are formed backwards in a
  // scratch buffer large enough for the sign and ten digits.
  char scratch[11];
  int start = sizeof scratch;
  do {
    scratch[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    scratch[--start] = '-';
  }
  uint8_t n = 0;
  for (int i = start; i < static_cast<int>(sizeof scratch) && n < capacity; ++i) {
    out[n++] = scratch[i];
  }
  return n;
}

}  // namespace rtl
