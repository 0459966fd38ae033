// The operating-system layer beneath the streams: retries, continued
// writes, the request size of refills, and how failed calls become I/O
// results.  The last tests run on real descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/textio/stream_fixture.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/transfer.h"
#include "textio/write.h"

namespace {

using rtl::INOUTRES;
using support::text;

class OsLayerTest : public textio_test::StreamTest {};

TEST_F(OsLayerTest, InterruptedReadIsRetried) {
  os.set_input("abc");
  os.read_plan.interrupt_at = 1;
  char buf[8];
  std::size_t got = 99;
  EXPECT_TRUE(rtl::os_read(0, buf, sizeof buf, got));
  EXPECT_EQ(got, 3U);
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_EQ(os.read_calls, 2);
}

TEST_F(OsLayerTest, InterruptedRefillIsNoError) {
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
TEST_F(OsLayerTest, WriteGoesOnUntilAllIsWrittenOrACallFails) {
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

TEST_F(OsLayerTest, StreamWriteOutSurvivesShortCalls) {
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
TEST_F(OsLayerTest, DoWriteMapsTheErrorAndReturnsTheCountWritten) {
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

TEST_F(OsLayerTest, RefillsAskForTheWholeBuffer) {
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

TEST_F(OsLayerTest, BrokenPipeReadIsPlainEndOfInput) {
  os.set_input("9\r\n");
  os.read_plan = {.fail_at = 1, .fail_after = true, .error = EPIPE};
  rtl::LONGINT n = 5;
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(rtl::ERRNO, 0);
  rtl::read_line_end(rtl::INPUT);
  EXPECT_EQ(INOUTRES, 0);

  std::uint8_t buf[4];
  EXPECT_EQ(rtl::DO_READ(0, buf, 4), 0);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(rtl::ERRNO, 0);
}

// The error number goes through the mapping, which inoutres_test.cc tests:
// one number that the table changes, one that it passes on.
TEST_F(OsLayerTest, OtherFailedReadsLeaveTheMappedCode) {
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

// --- real descriptors ---

TEST(RealOsLayerTest, OnlyCharacterDevicesAreDevices) {
  char path[] = "/tmp/textio_os_layer_XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  unlink(path);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  int closed = dup(null);
  close(closed);

  EXPECT_TRUE(rtl::DO_ISDEVICE(null));
  EXPECT_FALSE(rtl::DO_ISDEVICE(file));
  EXPECT_FALSE(rtl::DO_ISDEVICE(pipe_fds[0]));
  EXPECT_FALSE(rtl::DO_ISDEVICE(pipe_fds[1]));
  EXPECT_FALSE(rtl::DO_ISDEVICE(closed));
  for (int fd : {file, pipe_fds[0], pipe_fds[1], null}) {
    close(fd);
  }
}

TEST(RealOsLayerTest, PipeWhoseWriterHasGoneReadsAsEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "5\r\n", 3), 3);
  close(fds[1]);
  rtl::TEXTREC in;
  rtl::OPENSTDIO(in, rtl::MODEINPUT, fds[0]);
  rtl::INOUTRES = 0;
  rtl::LONGINT values[3] = {-1, -1, -1};
  for (rtl::LONGINT& v : values) {
    rtl::read_integer(in, v);
    rtl::read_line_end(in);
  }
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(rtl::INOUTRES, 0);
  close(fds[0]);
}

TEST(RealOsLayerTest, WriteToPipeWithoutReaderIsAFailedWrite) {
  struct sigaction old_action = {};
  sigaction(SIGPIPE, nullptr, &old_action);
  rtl::os_start_up();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  rtl::TEXTREC out;
  rtl::OPENSTDIO(out, rtl::MODEOUTPUT, fds[1]);
  rtl::INOUTRES = 0;
  rtl::write_string(out, text("lost"), 0);
  rtl::FLUSH(out);
  EXPECT_EQ(rtl::INOUTRES, 101);
  EXPECT_EQ(out.BUFINDEX, 0);
  rtl::INOUTRES = 0;
  close(fds[1]);
  sigaction(SIGPIPE, &old_action, nullptr);
}

TEST(RealOsLayerTest, FullDeviceIsAFailedWriteOnEachLine) {
  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  rtl::TEXTREC out;
  rtl::OPENSTDIO(out, rtl::MODEOUTPUT, full);
  EXPECT_NE(out.LINEFLUSHOP, nullptr);
  rtl::INOUTRES = 0;
  rtl::write_string(out, text("line"), 0);
  rtl::write_line_end(out);
  EXPECT_EQ(rtl::INOUTRES, 101);
  EXPECT_EQ(out.BUFINDEX, 0);
  rtl::INOUTRES = 0;
  close(full);
}

}  // namespace
