// The POSIX operating-system layer beneath the streams: retries, continued
// writes, the request size of refills, how failed calls become I/O results,
// and a device that is always full.  What both families' layers promise is
// tested once, in os_layer_test.cc.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/real_handles.h"
#include "tests/textio/stream_fixture.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/write.h"

namespace {

using rtl::INOUTRES;
using support::text;

class OsPosixTest : public textio_test::StreamTest {};

TEST_F(OsPosixTest, InterruptedReadIsRetried) {
  os.set_input("abc");
  os.read_plan.interrupt_at = 1;
  char buf[8];
  std::size_t got = 99;
  EXPECT_TRUE(rtl::os_read(0, buf, sizeof buf, got));
  EXPECT_EQ(got, 3U);
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_EQ(os.read_calls, 2);
}

TEST_F(OsPosixTest, InterruptedRefillIsNoError) {
  os.set_input("41\r\n");
  os.read_plan.interrupt_at = 1;
  rtl::LONGINT n = 0;
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(n, 41);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(os.read_calls, 2);
}

// The layer's write goes on after a partial write and after an
// interruption, and stops at a failed call or at one that moves nothing,
// with the total written until then.
TEST_F(OsPosixTest, WriteGoesOnUntilAllIsWrittenOrACallFails) {
  const std::string bytes = "twenty bytes of text";
  const struct {
    const char* name;
    std::size_t written;  // the total it gives
    fake_os::FaultPlan plan;
    int calls;
    bool succeeds;
  } cases[] = {
      {"partial writes are continued", 20, {.max_bytes = 7}, 3, true},
      {"an interrupted write is retried", 20, {.max_bytes = 7, .interrupt_at = 2}, 4, true},
      {"a failed call ends it", 14, {.fail_at = 3, .error = ENOSPC, .max_bytes = 7}, 3, false},
      {"a call that moves nothing ends it short", 5, {.max_bytes = 5, .stall_from = 2}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.clear();
    os.write_plan = c.plan;
    std::size_t written = 99;
    EXPECT_EQ(rtl::os_write(1, bytes.data(), bytes.size(), written), c.succeeds);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(os.write_calls, c.calls);
    EXPECT_EQ(os.written(1), bytes.substr(0, c.written));
    if (!c.succeeds) {
      EXPECT_EQ(rtl::os_last_error(), c.plan.error);
    }
  }
}

TEST_F(OsPosixTest, StreamWriteOutSurvivesShortCalls) {
  // A partial write is not a short write of the stream: the layer continues it.
  os.write_plan.max_bytes = 10;
  os.write_plan.interrupt_at = 3;
  const std::string line(100, 'x');
  rtl::write_string(rtl::OUTPUT, text(line), 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(os.written(1), line);
}

// The error number goes through the mapping (inoutres_test.cc); a
// gone reader is a failure here, not the end of input that a read makes of it.
TEST_F(OsPosixTest, DoWriteMapsTheErrorAndReturnsTheCountWritten) {
  const struct {
    int error;
    std::uint16_t code;
  } cases[] = {{EISDIR, 152}, {EPIPE, 5}};
  for (const auto& c : cases) {
    os.clear();
    os.write_plan = {.fail_at = 2, .error = c.error, .max_bytes = 4};
    INOUTRES = 0;
    const std::uint8_t bytes[10] = {};
    EXPECT_EQ(rtl::DO_WRITE(1, bytes, 10), 4);
    EXPECT_EQ(INOUTRES, c.code) << c.error;
    EXPECT_EQ(rtl::ERRNO, 0);
  }
}

TEST_F(OsPosixTest, RefillsAskForTheWholeBuffer) {
  os.set_input(std::string(300, ' ') + "12\r\n" + std::string(300, ' ') + "34\r\n");
  os.read_plan.max_bytes = 100;
  rtl::LONGINT a = 0;
  rtl::LONGINT b = 0;
  rtl::read_integer(rtl::INPUT, a);
  rtl::read_line_end(rtl::INPUT);
  rtl::read_integer(rtl::INPUT, b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  ASSERT_GE(os.read_requests().size(), 7U);
  for (std::size_t request : os.read_requests()) {
    EXPECT_EQ(request, 256U);
  }
}

// The error number goes through the mapping, which inoutres_test.cc tests:
// one number that the table changes, one that it passes on.
TEST_F(OsPosixTest, OtherFailedReadsLeaveTheMappedCode) {
  const struct {
    int error;
    std::uint16_t code;
  } cases[] = {{EISDIR, 152}, {EAGAIN, 11}};
  for (const auto& c : cases) {
    os.clear();
    os.set_input("1\r\n");
    os.read_plan = {.fail_at = 1, .error = c.error};
    reset();
    rtl::LONGINT n = 5;
    rtl::read_integer(rtl::INPUT, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(INOUTRES, c.code) << c.error;
    EXPECT_EQ(rtl::ERRNO, 0);
  }
}

TEST(RealOsPosixTest, FullDeviceIsAFailedWriteOnEachLine) {
  const real_handles::Owned full = real_handles::open_full_device();
  if (!full.open()) {
    GTEST_SKIP() << "no /dev/full";
  }
  rtl::TEXTREC out;
  rtl::OPENSTDIO(out, rtl::MODEOUTPUT, full.handle);
  EXPECT_NE(out.LINEFLUSHOP, nullptr);
  rtl::INOUTRES = 0;
  rtl::write_string(out, text("line"), 0);
  rtl::write_line_end(out);
  EXPECT_EQ(rtl::INOUTRES, 101);
  EXPECT_EQ(out.BUFINDEX, 0);
  rtl::INOUTRES = 0;
}

}  // namespace
