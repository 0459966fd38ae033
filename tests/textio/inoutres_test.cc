// The mapping of error numbers to I/O results, by its table: the one place
// where the table is tested, on every platform.
#include "textio/inoutres.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Errno2InoutresTest, MapsErrorNumbersByTable) {
  const struct {
    rtl::LONGINT errno_value;
    std::uint16_t code;
  } cases[] = {{18, 18},
               {19, 150},
               {25, 156},
               {31, 162},
               {32, 5},
               {33, 33},
               {145, 5},
               {183, 5},
               {2, 2},
               {65535, 65535},
               {65536, 0},
               {65536 + 7, 7},
               {0x12345, 0x2345},
               {-1, 0xFFFF},
               {0, 0},
               // a wide number is mapped by its low 16 bits
               {65536 + 19, 150},
               {65536 + 32, 5},
               {static_cast<rtl::LONGINT>(0xC000001DU), 160},
               {static_cast<rtl::LONGINT>(0xC00000B7U), 5}};
  for (const auto& c : cases) {
    rtl::INOUTRES = 77;  // overwritten whatever it held
    rtl::ERRNO = c.errno_value;
    rtl::ERRNO2INOUTRES();
    EXPECT_EQ(rtl::INOUTRES, c.code) << c.errno_value;
    EXPECT_EQ(rtl::ERRNO, 0);
  }
  rtl::INOUTRES = 0;
}

}  // namespace
