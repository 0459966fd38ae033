/*
 * Reads one integer from standard input and writes it to standard output, where its digits wait in
 * the stream's buffer until FLUSH hands them over.
 */
#include <gtest/gtest.h>

#include "tests/support/fake_os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/write.h"
#include "textio/inoutres.h"

TEST(Smoke, ReadsAndWritesThroughFake) {
  fake_os::FakeOs os;
  os.input = "12\r\n";
  rtl::SYSINITSTDIO();
  rtl::LONGINT n = 0;
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(n, 12);
  rtl::write_signed_integer(rtl::OUTPUT, n, 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(os.written(1), "12");
  EXPECT_EQ(rtl::INOUTRES, 0);
}
