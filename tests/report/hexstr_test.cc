/*
 * Checks hexadecimal formatting in both forms, a value with a chosen digit count and a pointer
 * with a fixed one, by comparing whole strings, so that padding, truncation and upper case are all
 * covered.
 */
#include "report/hexstr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/report/report_fixture.h"

namespace report_test {
namespace {

TEST(HexStrTest, GivesExactlyNDigitsOfTheLowBits) {
  struct Case {
    std::uint64_t value;
    std::uint8_t digits;
    const char* text;
  };
  // The count alone sets the length: 0x1A in one digit loses its high digit and gives "A", while
  // 0xABC in four gains a zero.
  const Case cases[] = {
      {0xABCDEF, 0, ""},
      {0x0, 1, "0"},
      {0xF, 1, "F"},
      {0x1A, 1, "A"},
      {0x5, 8, "00000005"},
      {0xDEADBEEF, 8, "DEADBEEF"},
      {0x123456789ABCDEF0, 8, "9ABCDEF0"},
      {0x123456789ABCDEF0, 16, "123456789ABCDEF0"},
      {0x0, 16, "0000000000000000"},
      {0xFFFFFFFFFFFFFFFF, 16, "FFFFFFFFFFFFFFFF"},
      {0xABC, 4, "0ABC"},
      // More digits than the value has bits: the high ones are zeros.
      {0xFFFFFFFFFFFFFFFF, 20, "0000FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    // The int conversion matters for the message, since a stream prints a std::uint8_t as a
    // character.
    EXPECT_EQ(str(rtl::HEXSTR(c.value, c.digits)), c.text)
        << std::hex << c.value << " in " << std::dec << int{c.digits} << " digits";
  }
}

TEST(HexStrTest, AddressFormGivesTwoDigitsPerByteOfPointer) {
  EXPECT_EQ(rtl::kAddressDigits, 2 * sizeof(void*));
  const std::string text = str(rtl::HEXSTR(code_address(0x401ABC)));
  EXPECT_EQ(text, std::string(2 * sizeof(void*) - 6, '0') + "401ABC");
  // All bits set leaves no padding, so a dropped high digit would show.
  EXPECT_EQ(str(rtl::HEXSTR(code_address(~std::uintptr_t{0}))),
            std::string(2 * sizeof(void*), 'F'));
}

}  // namespace
}  // namespace report_test
