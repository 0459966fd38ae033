#include "report/line_info.h"

namespace rtl {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Reads the simple forms of the Itanium C++ linkage name that a plain
// function takes: _Z[L]<length><name>... or _ZN[qualifiers]<length><name>...E...,
// and keeps the last name.  Names in any other form are kept whole.
Text plain_routine_name(Text name) {
  if (name.length < 3 || name.chars[0] != '_' || name.chars[1] != 'Z') {
    return name;
  }
  uint8_t i = 2;
  if (name.chars[i] == 'L') {  // internal linkage: a static routine
    ++i;
  }
  const bool nested = i < name.length && name.chars[i] == 'N';
  if (nested) {
    ++i;
    while (i < name.length &&
           (name.chars[i] == 'K' || name.chars[i] == 'V' || name.chars[i] == 'r' ||
            name.chars[i] == 'R' || name.chars[i] == 'O')) {
      ++i;
    }
  }
  Text last{nullptr, 0};
  while (i < name.length && is_digit(name.chars[i])) {
    unsigned length = 0;
    while (i < name.length && is_digit(name.chars[i])) {
      length = length * 10 + static_cast<unsigned>(name.chars[i++] - '0');
    }
    if (length == 0 || length > static_cast<unsigned>(name.length - i)) {
      return name;
    }
    last = Text{name.chars + i, static_cast<uint8_t>(length)};
    i = static_cast<uint8_t>(i + length);
    if (!nested) {
      break;
    }
  }
  if (last.chars == nullptr || (nested && (i >= name.length || name.chars[i] != 'E'))) {
    return name;
  }
  return last;
}

Text base_name(Text path) {
  uint8_t start = 0;
  for (uint8_t i = 0; i < path.length; ++i) {
    if (path.chars[i] == '/') {
      start = static_cast<uint8_t>(i + 1);
    }
  }
  return Text{path.chars + start, static_cast<uint8_t>(path.length - start)};
}

}  // namespace rtl
