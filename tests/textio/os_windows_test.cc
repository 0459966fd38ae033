// The Windows operating-system layer: what it hands each of its six calls
// and makes of their answers (the shared fake records both), and how a
// failed call becomes an I/O result by the error table.  What both
// families' layers promise is tested once, in os_layer_test.cc.
#include "textio/os_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/textio/stream_fixture.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace {

using rtl::INOUTRES;
using support::text;

class OsWindowsTest : public textio_test::StreamTest {};

// --- what each call is handed and answers, as the fake records them ---

TEST_F(OsWindowsTest, StandardHandlesAreFetchedOnceEachInOrder) {
  os.clear();
  rtl::SYSINITSTDIO();
  const fake_os::WindowsCalls& calls = os.windows;
  ASSERT_EQ(calls.std_handle_calls, 3);
  EXPECT_EQ(std::vector<DWORD>(calls.std_handles_asked, calls.std_handles_asked + 3),
            (std::vector<DWORD>{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}));
  // The fake answers 0, 1 and 2 for input, output and error.
  EXPECT_EQ(rtl::STDINPUTHANDLE, 0);
  EXPECT_EQ(rtl::STDOUTPUTHANDLE, 1);
  EXPECT_EQ(rtl::STDERRORHANDLE, 2);
  EXPECT_EQ(rtl::INPUT.HANDLE, 0);
  EXPECT_EQ(rtl::OUTPUT.HANDLE, 1);
  EXPECT_EQ(rtl::STDOUT.HANDLE, 1);
  EXPECT_EQ(rtl::ERROUTPUT.HANDLE, 2);
  EXPECT_EQ(rtl::STDERR.HANDLE, 2);
}

// One handle for output and error: its one device answer serves all four
// output streams, each of which flushes its own lines.
TEST_F(OsWindowsTest, OneHandleForOutputAndErrorIsAskedTheDeviceTestOnce) {
  os.clear();
  os.windows.error_is_output = true;
  os.set_device(1);
  rtl::SYSINITSTDIO();
  EXPECT_EQ(rtl::STDERRORHANDLE, 1);
  EXPECT_EQ(os.fstat_calls, 1);
  for (rtl::TEXTREC* f : {&rtl::OUTPUT, &rtl::ERROUTPUT, &rtl::STDOUT, &rtl::STDERR}) {
    rtl::write_string(*f, text("line"), 0);
    rtl::write_line_end(*f);
    EXPECT_EQ(f->BUFINDEX, 0);
  }
  EXPECT_EQ(os.writes_to(1), std::vector<std::string>(4, "line\r\n"));
  EXPECT_EQ(INOUTRES, 0);
}

TEST_F(OsWindowsTest, ReadsAndWritesAreOneSynchronousCallEach) {
  os.set_input(std::string(300, '7'));
  os.read_plan.max_bytes = 4;
  os.write_plan.max_bytes = 4;
  std::uint8_t buf[rtl::TEXTRECBUFSIZE] = {};
  EXPECT_EQ(rtl::DO_READ(1, buf, rtl::TEXTRECBUFSIZE), 4);
  EXPECT_EQ(rtl::DO_WRITE(1, buf, 10), 4);  // short: not continued
  EXPECT_EQ(os.read_requests(), (std::vector<std::size_t>{256}));
  ASSERT_EQ(os.write_calls, 1);
  EXPECT_EQ(os.log[os.log_size - 1].asked, 10U);
  EXPECT_EQ(os.windows.overlapped_calls, 0);
  EXPECT_EQ(os.windows.last_error_calls, 0) << "GetLastError only after a failed call";
  EXPECT_EQ(INOUTRES, 0);
}

TEST_F(OsWindowsTest, ShortWriteOfAStreamIsAWriteError) {
  os.write_plan.max_bytes = 3;
  rtl::write_string(rtl::OUTPUT, text("abcdef"), 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(INOUTRES, 101);
  EXPECT_EQ(os.write_calls, 1);
  EXPECT_EQ(os.windows.last_error_calls, 0);
  INOUTRES = 0;
}

TEST_F(OsWindowsTest, OnlyCharacterFileTypeIsADevice) {
  const struct {
    DWORD type;
    bool device;
  } cases[] = {{FILE_TYPE_CHAR, true},
               {FILE_TYPE_DISK, false},
               {FILE_TYPE_PIPE, false},
               {FILE_TYPE_REMOTE, false},
               {FILE_TYPE_UNKNOWN, false}};
  for (const auto& c : cases) {
    os.windows.other_file_type = c.type;
    EXPECT_EQ(rtl::DO_ISDEVICE(1), c.device) << c.type;
  }
}

// The Windows error numbers of failed reads, by the error table: the device
// errors 19 to 31 move up by 131, three become 5, and every other number
// passes on; a wider number is mapped by its low 16 bits.  A failed call's count still comes back.
TEST_F(OsWindowsTest, FailedReadIsMappedByTheErrorTable) {
  const struct {
    DWORD error;
    std::uint16_t code;
  } cases[] = {
      {ERROR_WRITE_PROTECT, 150},       {ERROR_NOT_READY, 152},
      {ERROR_GEN_FAILURE, 162},         {ERROR_SHARING_VIOLATION, 5},
      {ERROR_DIR_NOT_EMPTY, 5},         {ERROR_ALREADY_EXISTS, 5},
      {ERROR_INVALID_FUNCTION, 1},      {ERROR_ACCESS_DENIED, 5},
      {ERROR_INVALID_HANDLE, 6},        {ERROR_LOCK_VIOLATION, 33},
      {ERROR_DISK_FULL, 112},           {ERROR_NO_DATA, 232},
      {ERROR_PIPE_NOT_CONNECTED, 233},  {ERROR_OPERATION_ABORTED, 995},
      {0x10000 + ERROR_NOT_READY, 152}, {0xC000001D, 160},
  };
  for (const auto& c : cases) {
    os.clear();
    INOUTRES = 0;
    rtl::ERRNO = 0;
    os.set_input("12345678");
    os.read_plan = {.fail_at = 1, .error = static_cast<int>(c.error)};
    os.windows.moved_by_failed_call = 2;
    std::uint8_t buf[8];
    EXPECT_EQ(rtl::DO_READ(1, buf, 8), 2) << c.error;
    EXPECT_EQ(INOUTRES, c.code) << c.error;
    EXPECT_EQ(rtl::ERRNO, 0);
    EXPECT_EQ(os.windows.last_error_calls, 1);
  }
  INOUTRES = 0;
}

TEST_F(OsWindowsTest, FailedWriteIsMappedThenAWriteErrorOfTheStream) {
  os.write_plan = {.fail_at = 1, .fail_after = true, .error = ERROR_NOT_READY};
  const std::uint8_t bytes[4] = {};
  EXPECT_EQ(rtl::DO_WRITE(1, bytes, 4), 0);
  EXPECT_EQ(INOUTRES, 152);
  EXPECT_EQ(os.windows.last_error_calls, 1);

  INOUTRES = 0;
  rtl::write_string(rtl::OUTPUT, text("lost"), 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(INOUTRES, 101);
  INOUTRES = 0;
}

// --- through the in-memory fake and its fault plan ---

TEST_F(OsWindowsTest, FailedReadAfterALineEndsTheNextNumber) {
  os.set_input("7\r\n8\r\n");
  os.read_plan = {.fail_at = 2, .error = ERROR_NOT_READY, .max_bytes = 3};
  rtl::LONGINT n = 0;
  rtl::read_integer(rtl::INPUT, n);
  rtl::read_line_end(rtl::INPUT);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(INOUTRES, 0);
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(INOUTRES, 152);
  EXPECT_EQ(n, 0);
}

}  // namespace
