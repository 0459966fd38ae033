// Counted texts.  Every text of the run-time library -- messages, line ends,
// number texts, input tokens, backtrace lines -- is a length byte followed by
// at most 255 bytes in fixed storage, so no text ever needs the heap.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace rtl {

// A read-only view of counted text: the form in which texts reach writers.
struct Text {
  const char* chars;
  uint8_t length;
};

// A counted text that owns storage for at most Capacity bytes.  The bytes
// past `length` are never read, so they are left uninitialised.
template <uint8_t Capacity>
struct SHORTSTRING {
  uint8_t length = 0;
  char chars[Capacity];

  static constexpr uint8_t kCapacity = Capacity;

  operator Text() const { return Text{chars, length}; }  // NOLINT(google-explicit-constructor)
};

// A text constant from a string literal, checked at compile time to fit.
template <size_t N>
consteval Text literal(const char (&s)[N]) {
  static_assert(N - 1 <= 255, "a counted text holds at most 255 bytes");
  return Text{s, static_cast<uint8_t>(N - 1)};
}

// Appends as much of `piece` as still fits; the rest is dropped, so every
// joining of texts keeps the first Capacity bytes.
template <uint8_t Capacity>
void append(SHORTSTRING<Capacity>& s, Text piece) {
  for (uint8_t i = 0; i < piece.length && s.length < Capacity; ++i) {
    s.chars[s.length++] = piece.chars[i];
  }
}

}  // namespace rtl
