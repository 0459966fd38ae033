// Test strings as the library's counted texts, and the library's texts and
// short strings back as test strings.
#pragma once

#include <cstdint>
#include <string>

#include "textio/shortstring.h"

namespace support {

// A counted view of a test string; the string must outlive the view.
inline rtl::Text text(const std::string& s) {
  return rtl::Text{s.data(), static_cast<std::uint8_t>(s.size())};
}

inline std::string str(rtl::Text t) { return {t.chars, t.length}; }

template <std::uint8_t Capacity>
std::string str(const rtl::SHORTSTRING<Capacity>& s) {
  return {s.chars, s.length};
}

}  // namespace support
