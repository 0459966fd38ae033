// The number syntax of input tokens: signs, base prefixes, leading zeros,
// the limits of a 4-byte target and the position of the first bad byte.
#include "textio/convert.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/textio/stream_fixture.h"

namespace {

using support::text;

// Positions count bytes from 1, so a token that ends before its first digit gives its length plus
// one: "-" gives 2 and "0x" gives 3. A bad token's value is 0.
struct Case {
  std::string token;
  rtl::LONGINT value;
  rtl::LONGINT error_position;  // 0 for a valid number
};

TEST(ConvertToIntegerTest, TokenTable) {
  // Decimal tokens must fit the signed range, while prefixed ones may fill all 32 bits and are
  // read as two's complement: $FFFFFFFF is -1, and -$FFFFFFFF negates that to 1. On overflow the
  // position is that of the digit that no longer fits, so $100000000 fails at byte 10, its ninth
  // digit.
  const Case cases[] = {
      {"42", 42, 0},
      {"+7", 7, 0},
      {"-7", -7, 0},
      {"007", 7, 0},
      {"-0", 0, 0},
      {"0", 0, 0},
      {"2147483647", 2147483647, 0},
      {"2147483648", 0, 10},
      {"-2147483648", -2147483647 - 1, 0},
      {"-2147483649", 0, 11},
      {"4294967295", 0, 10},
      {"&17", 15, 0},
      {"&37777777777", -1, 0},
      {"&40000000000", 0, 12},
      {"&8", 0, 2},
      {"%101", 5, 0},
      {"%2", 0, 2},
      {"%" + std::string(32, '1'), -1, 0},
      {"%" + std::string(33, '1'), 0, 34},
      {"-", 0, 2},
      {"+", 0, 2},
      {"$", 0, 2},
      {"x", 0, 2},
      {std::string(254, '0') + "1", 1, 0},
      {"$1F", 31, 0},
      {"$ff", 255, 0},
      {"0x1A", 26, 0},
      {"0X1a", 26, 0},
      {"x10", 16, 0},
      {"X10", 16, 0},
      {"-x10", -16, 0},
      {"$7FFFFFFF", 2147483647, 0},
      {"$80000000", -2147483647 - 1, 0},
      {"$FFFFFFFF", -1, 0},
      {"+$FFFFFFFF", -1, 0},
      {"$100000000", 0, 10},
      {"-$1", -1, 0},
      {"-$80000000", -2147483647 - 1, 0},
      {"-$FFFFFFFF", 1, 0},
      {"$G", 0, 2},
      {"0x", 0, 3},
      {"00x10", 0, 3},
      {"$-1", 0, 2},
      // One sign at most: a second one, either way round, is a bad byte.
      {"+-5", 0, 2},
      {"-+5", 0, 2},
      {"--5", 0, 2},
      {"++5", 0, 2},
      {"-+$5", 0, 2},
      {"12abc", 0, 3},
      {"1e3", 0, 2},
      {"12.5", 0, 3},
      {"1,000", 0, 2},
      // Around the edges of the table.
      {"-$", 0, 3},
      {"$00000000FFFFFFFF", -1, 0},
      {"%" + std::string(40, '0') + "1", 1, 0},
      {"99999999999", 0, 10},
      {"a", 0, 1},
      {"\x80", 0, 1},
      {"1\xC3", 0, 2},
  };
  for (const Case& c : cases) {
    rtl::LONGINT error_position = -99;
    // text() keeps the size in one byte, so a token has at most 255 bytes; the row of 254 zeros
    // and a 1 just reaches that.
    const rtl::LONGINT value = rtl::convert_to_integer(text(c.token), error_position);
    EXPECT_EQ(value, c.value) << "token " << c.token;
    EXPECT_EQ(error_position, c.error_position) << "token " << c.token;
  }
}

// Leading zeros are skipped only while another byte follows: 007 starts at 3 on its 7, and 000
// also at 3, on its last zero. A 0x prefix needs its zero first, so 00x10 stays decimal and stops
// at the x, the bad byte 3 of the table above.
TEST(ConvertToIntegerTest, InitvalFindsSignBaseAndFirstDigit) {
  const struct {
    std::string token;
    unsigned position;
    bool negative;
    unsigned base;
  } cases[] = {
      {"42", 1, false, 10}, {"007", 3, false, 10},   {"0", 1, false, 10},    {"000", 3, false, 10},
      {"-7", 2, true, 10},  {"+0x00", 5, false, 16}, {"0x1A", 3, false, 16}, {"-x10", 3, true, 16},
      {"$", 2, false, 16},  {"&017", 3, false, 8},   {"%1", 2, false, 2},    {"-", 2, true, 10},
      {"0X", 3, false, 16}, {"00x10", 3, false, 10},
  };
  for (const auto& c : cases) {
    const rtl::NumberStart start = rtl::INITVAL(text(c.token));
    EXPECT_EQ(start.position, c.position) << c.token;
    EXPECT_EQ(start.negative, c.negative) << c.token;
    EXPECT_EQ(start.base, c.base) << c.token;
  }
}

TEST(ConvertToIntegerTest, LooksNoFurtherThanTheTokensLength) {
  // Tokens that are views of longer texts: the bytes past their length are
  // not theirs.
  const struct {
    // The longer text; the token is only its first `length` bytes. "0x10" cut to 1 is a valid 0,
    // with no hex prefix seen, and "-5" cut to 1 lacks a digit and fails at 2.
    const char* bytes;
    std::uint8_t length;
    rtl::LONGINT value;
    rtl::LONGINT error_position;
  } cases[] = {{"0x10", 1, 0, 0}, {"-5", 1, 0, 2},  {"12abc", 2, 12, 0},
               {"$", 1, 0, 2},    {"00x", 2, 0, 0}, {"%1x", 2, 1, 0}};
  for (const auto& c : cases) {
    rtl::LONGINT error_position = -99;
    // The view is built by hand because text() would take the whole string.
    EXPECT_EQ(rtl::convert_to_integer(rtl::Text{c.bytes, c.length}, error_position), c.value)
        << c.bytes << " cut to " << int{c.length};
    EXPECT_EQ(error_position, c.error_position) << c.bytes << " cut to " << int{c.length};
  }
}

}  // namespace
