// Hexadecimal text of values and code addresses.
#pragma once

#include <stdint.h>

#include "textio/shortstring.h"

namespace rtl {

// Exactly `digits` upper-case hexadecimal digits of the lowest 4 * digits
// bits of `value`, zeros on the left.
SHORTSTRING<255> HEXSTR(uint64_t value, uint8_t digits);

// One digit for each 4 bits of a code address.
constexpr uint8_t kAddressDigits = 2 * sizeof(void*);

inline SHORTSTRING<255> HEXSTR(const void* address) {
  return HEXSTR(reinterpret_cast<uintptr_t>(address), kAddressDigits);
}

}  // namespace rtl
