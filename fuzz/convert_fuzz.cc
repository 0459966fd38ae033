// Fuzzes the conversion of an input token into a 32-bit integer against a
// second, deliberately plain conversion kept here: it works on the token in
// 64-bit arithmetic, where no step can overflow, and follows the number
// syntax rule by rule rather than the way the library is organised.  The two
// must agree on success, value and error position for every token.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "textio/convert.h"
#include "textio/shortstring.h"
#include "textio/types.h"

namespace {

struct Expected {
  std::int32_t value;
  std::int32_t error_position;  // 1-based; 0 on success
  // Where the digits start, after sign, prefix and leading zeros; the sign
  // and the base.
  std::size_t digits_start;
  bool negative;
  unsigned base;
};

unsigned digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return 16;  // a digit of no base
}

Expected reference_convert(const unsigned char* token, std::size_t length) {
  Expected e{0, 0, 0, false, 10};
  std::size_t i = 0;  // 0-based index of the next byte to look at

  if (token[i] == '+') {
    ++i;
  } else if (token[i] == '-') {
    e.negative = true;
    ++i;
  }

  if (i < length) {
    const unsigned char c = token[i];
    if (c == '$' || c == 'x' || c == 'X') {
      e.base = 16;
      i += 1;
    } else if (c == '0' && i + 1 < length && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
      e.base = 16;
      i += 2;
    } else if (c == '&') {
      e.base = 8;
      i += 1;
    } else if (c == '%') {
      e.base = 2;
      i += 1;
    }
  }

  while (i + 1 < length && token[i] == '0') {
    ++i;
  }
  e.digits_start = i + 1;

  if (i >= length) {
    e.error_position = static_cast<std::int32_t>(length + 1);
    return e;
  }

  const std::uint64_t limit =
      e.base == 10 ? (e.negative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL;
  std::uint64_t m = 0;  // never above 2^32 before a step, so m * 16 + 15 fits
  for (; i < length; ++i) {
    const unsigned d = digit_value(token[i]);
    if (d >= e.base || m * e.base + d > limit) {
      e.error_position = static_cast<std::int32_t>(i + 1);
      return e;
    }
    m = m * e.base + d;
  }

  auto bits = static_cast<std::uint32_t>(m);
  if (e.negative) {
    bits = 0U - bits;
  }
  e.value = static_cast<std::int32_t>(bits);  // two's complement, as C++20 defines it
  return e;
}

[[noreturn]] void report_mismatch(const char* what, const unsigned char* token, std::size_t length,
                                  long long got, long long want) {
  (void)std::fprintf(
      stderr, "convert_to_integer: %s differs: got %lld, expected %lld\ntoken (%zu bytes):", what,
      got, want, length);
  for (std::size_t i = 0; i < length; ++i) {
    (void)std::fprintf(stderr, " %02x", token[i]);
  }
  (void)std::fprintf(stderr, "\ntoken as text: \"");
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = token[i];
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      (void)std::fputc(c, stderr);
    } else {
      (void)std::fprintf(stderr, "\\x%02x", c);
    }
  }
  (void)std::fprintf(stderr, "\"\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A token has 1 to 255 bytes: read integer never hands over anything else.
  if (size < 1 || size > 255) {
    return 0;
  }

  const Expected want = reference_convert(data, size);

  rtl::LONGINT error_position = -12345;  // must be overwritten
  const rtl::LONGINT value = rtl::convert_to_integer(
      rtl::Text{reinterpret_cast<const char*>(data), static_cast<std::uint8_t>(size)},
      error_position);

  if (error_position != want.error_position) {
    report_mismatch("error position", data, size, error_position, want.error_position);
  }
  if (value != want.value) {
    report_mismatch("value", data, size, value, want.value);
  }

  // The first steps of the conversion are a routine of their own; they must
  // stop where the rules put the start of the digits.
  const rtl::NumberStart start =
      rtl::INITVAL(rtl::Text{reinterpret_cast<const char*>(data), static_cast<std::uint8_t>(size)});
  if (start.position != want.digits_start) {
    report_mismatch("INITVAL position", data, size, start.position,
                    static_cast<long long>(want.digits_start));
  }
  if (start.negative != want.negative) {
    report_mismatch("INITVAL sign", data, size, start.negative, want.negative);
  }
  if (start.base != want.base) {
    report_mismatch("INITVAL base", data, size, start.base, want.base);
  }
  return 0;
}
