// The Windows operating-system layer: what it hands each of its six calls,
// how a failed call becomes an I/O result by the error table, and a read of
// a broken pipe as end of input.  The last tests run on real handles.
#include "textio/os_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/textio/stream_fixture.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/transfer.h"
#include "textio/write.h"

namespace {

using rtl::INOUTRES;
using support::text;

class OsWindowsTest : public textio_test::StreamTest {};

// --- what each call is handed, recorded by stand-ins of our own ---

struct Seen {
  std::vector<DWORD> std_handles;
  std::vector<DWORD> counts;
  bool overlapped = false;
  int last_error_calls = 0;
  BOOL succeed = TRUE;
  DWORD moved = 0;  // the count a call reports, failed or not
  DWORD error = 0;
  DWORD file_type = FILE_TYPE_DISK;
};
Seen seen;

HANDLE WINAPI seen_get_std_handle(DWORD which) {
  seen.std_handles.push_back(which);
  return rtl::windows_handle(static_cast<std::int32_t>(100 + seen.std_handles.size()));
}

BOOL WINAPI seen_read_file(HANDLE /*handle*/, LPVOID /*buf*/, DWORD count, LPDWORD got,
                           LPOVERLAPPED overlapped) {
  seen.counts.push_back(count);
  seen.overlapped = seen.overlapped || overlapped != nullptr;
  *got = seen.moved;
  return seen.succeed;
}

BOOL WINAPI seen_write_file(HANDLE /*handle*/, LPCVOID /*buf*/, DWORD count, LPDWORD written,
                            LPOVERLAPPED overlapped) {
  seen.counts.push_back(count);
  seen.overlapped = seen.overlapped || overlapped != nullptr;
  *written = seen.moved;
  return seen.succeed;
}

DWORD WINAPI seen_get_file_type(HANDLE /*handle*/) { return seen.file_type; }

DWORD WINAPI seen_get_last_error() {
  ++seen.last_error_calls;
  return seen.error;
}

// Puts the stand-ins into the layer's table while it lives.
class SeenCalls {
 public:
  SeenCalls() {
    seen = Seen{};
    rtl::os_calls = rtl::real_os_calls;
    rtl::os_calls.get_std_handle = seen_get_std_handle;
    rtl::os_calls.read_file = seen_read_file;
    rtl::os_calls.write_file = seen_write_file;
    rtl::os_calls.get_file_type = seen_get_file_type;
    rtl::os_calls.get_last_error = seen_get_last_error;
    INOUTRES = 0;
    rtl::ERRNO = 0;
  }
  ~SeenCalls() { rtl::os_calls = rtl::real_os_calls; }
  SeenCalls(const SeenCalls&) = delete;
  SeenCalls& operator=(const SeenCalls&) = delete;
};

TEST(OsWindowsCallsTest, StandardHandlesAreFetchedOnceEachInOrder) {
  SeenCalls calls;
  rtl::SYSINITSTDIO();
  EXPECT_EQ(seen.std_handles,
            (std::vector<DWORD>{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}));
  EXPECT_EQ(rtl::STDINPUTHANDLE, 101);
  EXPECT_EQ(rtl::STDOUTPUTHANDLE, 102);
  EXPECT_EQ(rtl::STDERRORHANDLE, 103);
  EXPECT_EQ(rtl::INPUT.HANDLE, 101);
  EXPECT_EQ(rtl::OUTPUT.HANDLE, 102);
  EXPECT_EQ(rtl::STDOUT.HANDLE, 102);
}

TEST(OsWindowsCallsTest, ReadsAndWritesAreOneSynchronousCallEach) {
  SeenCalls calls;
  seen.moved = 4;
  std::uint8_t buf[rtl::TEXTRECBUFSIZE] = {};
  EXPECT_EQ(rtl::DO_READ(1, buf, rtl::TEXTRECBUFSIZE), 4);
  EXPECT_EQ(rtl::DO_WRITE(1, buf, 10), 4);  // short: not continued
  EXPECT_EQ(seen.counts, (std::vector<DWORD>{256, 10}));
  EXPECT_FALSE(seen.overlapped);
  EXPECT_EQ(seen.last_error_calls, 0) << "GetLastError only after a failed call";
  EXPECT_EQ(INOUTRES, 0);
}

TEST(OsWindowsCallsTest, ShortWriteOfAStreamIsAWriteError) {
  SeenCalls calls;
  rtl::SYSINITSTDIO();
  seen.moved = 3;
  rtl::write_string(rtl::OUTPUT, text("abcdef"), 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(INOUTRES, 101);
  EXPECT_EQ(seen.counts.size(), 1U);
  EXPECT_EQ(seen.last_error_calls, 0);
  INOUTRES = 0;
}

TEST(OsWindowsCallsTest, OnlyCharacterFileTypeIsADevice) {
  SeenCalls calls;
  const struct {
    DWORD type;
    bool device;
  } cases[] = {{FILE_TYPE_CHAR, true},
               {FILE_TYPE_DISK, false},
               {FILE_TYPE_PIPE, false},
               {FILE_TYPE_REMOTE, false},
               {FILE_TYPE_UNKNOWN, false}};
  for (const auto& c : cases) {
    seen.file_type = c.type;
    EXPECT_EQ(rtl::DO_ISDEVICE(1), c.device) << c.type;
  }
}

// The Windows error numbers of failed reads, by the error table: the device
// errors 19 to 31 move up by 131, three become 5, and every other number
// passes on as its low 16 bits.  A failed call's count still comes back.
TEST(OsWindowsCallsTest, FailedReadIsMappedByTheErrorTable) {
  const struct {
    DWORD error;
    std::uint16_t code;
  } cases[] = {
      {ERROR_WRITE_PROTECT, 150},      {ERROR_NOT_READY, 152},
      {ERROR_GEN_FAILURE, 162},        {ERROR_SHARING_VIOLATION, 5},
      {ERROR_DIR_NOT_EMPTY, 5},        {ERROR_ALREADY_EXISTS, 5},
      {ERROR_INVALID_FUNCTION, 1},     {ERROR_ACCESS_DENIED, 5},
      {ERROR_INVALID_HANDLE, 6},       {ERROR_LOCK_VIOLATION, 33},
      {ERROR_DISK_FULL, 112},          {ERROR_NO_DATA, 232},
      {ERROR_PIPE_NOT_CONNECTED, 233}, {ERROR_OPERATION_ABORTED, 995},
      {0x10000 + ERROR_NOT_READY, 21},
  };
  for (const auto& c : cases) {
    SeenCalls calls;
    seen.succeed = FALSE;
    seen.error = c.error;
    seen.moved = 2;
    std::uint8_t buf[8];
    EXPECT_EQ(rtl::DO_READ(1, buf, 8), 2) << c.error;
    EXPECT_EQ(INOUTRES, c.code) << c.error;
    EXPECT_EQ(rtl::ERRNO, 0);
    EXPECT_EQ(seen.last_error_calls, 1);
  }
}

TEST(OsWindowsCallsTest, FailedWriteIsMappedThenAWriteErrorOfTheStream) {
  SeenCalls calls;
  seen.succeed = FALSE;
  seen.error = ERROR_NOT_READY;
  const std::uint8_t bytes[4] = {};
  EXPECT_EQ(rtl::DO_WRITE(1, bytes, 4), 0);
  EXPECT_EQ(INOUTRES, 152);
  EXPECT_EQ(seen.last_error_calls, 1);

  rtl::SYSINITSTDIO();
  INOUTRES = 0;
  rtl::write_string(rtl::OUTPUT, text("lost"), 0);
  rtl::FLUSH(rtl::OUTPUT);
  EXPECT_EQ(INOUTRES, 101);
  INOUTRES = 0;
}

// --- through the in-memory fake and its fault plan ---

TEST_F(OsWindowsTest, BrokenPipeReadIsPlainEndOfInput) {
  os.set_input("9\r\n");
  os.read_plan = {.fail_at = 1, .fail_after = true, .error = ERROR_BROKEN_PIPE};
  rtl::LONGINT n = 5;
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(rtl::ERRNO, 0);
  rtl::read_line_end(rtl::INPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(os.read_calls, 2);
}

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

// --- real handles ---

// Closes a handle at the end of a test.
struct Owned {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Owned() {
    if (h != INVALID_HANDLE_VALUE && h != nullptr) {
      CloseHandle(h);
    }
  }
};

TEST(RealOsWindowsTest, FilesAndPipesAreNoDevicesButNulIs) {
  char dir[MAX_PATH];
  char path[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, dir), 0U);
  ASSERT_NE(GetTempFileNameA(dir, "som", 0, path), 0U);
  Owned file{CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr)};
  ASSERT_NE(file.h, INVALID_HANDLE_VALUE);
  Owned read_end;
  Owned write_end;
  ASSERT_TRUE(CreatePipe(&read_end.h, &write_end.h, nullptr, 0));
  Owned nul{CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(nul.h, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(rtl::DO_ISDEVICE(rtl::stream_handle(file.h)));
  EXPECT_FALSE(rtl::DO_ISDEVICE(rtl::stream_handle(read_end.h)));
  EXPECT_FALSE(rtl::DO_ISDEVICE(rtl::stream_handle(write_end.h)));
  EXPECT_TRUE(rtl::DO_ISDEVICE(rtl::stream_handle(nul.h)));
}

// Windows answers ERROR_BROKEN_PIPE, which the layer reads as end of
// input; Wine answers success with 0 bytes.  Either is the end of input.
TEST(RealOsWindowsTest, PipeWhoseWriterHasGoneReadsAsEndOfInput) {
  Owned read_end;
  Owned write_end;
  ASSERT_TRUE(CreatePipe(&read_end.h, &write_end.h, nullptr, 0));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(write_end.h, "5\r\n", 3, &n, nullptr));
  CloseHandle(write_end.h);
  write_end.h = INVALID_HANDLE_VALUE;
  rtl::TEXTREC in;
  rtl::OPENSTDIO(in, rtl::MODEINPUT, rtl::stream_handle(read_end.h));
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
}

TEST(RealOsWindowsTest, WriteToPipeWithoutReaderIsAFailedWrite) {
  Owned read_end;
  Owned write_end;
  ASSERT_TRUE(CreatePipe(&read_end.h, &write_end.h, nullptr, 0));
  CloseHandle(read_end.h);
  read_end.h = INVALID_HANDLE_VALUE;
  rtl::TEXTREC out;
  rtl::OPENSTDIO(out, rtl::MODEOUTPUT, rtl::stream_handle(write_end.h));
  rtl::INOUTRES = 0;
  rtl::write_string(out, text("lost"), 0);
  rtl::FLUSH(out);
  EXPECT_EQ(rtl::INOUTRES, 101);
  EXPECT_EQ(out.BUFINDEX, 0);
  rtl::INOUTRES = 0;
}

}  // namespace
