// What the operating-system layer of either platform family promises the
// streams above it, tested once for both: a read of a pipe whose writer has
// gone is plain end of input, a write to a pipe whose reader has gone is a
// failed write, and only a character device is a device.  All but the
// first run on real handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/real_handles.h"
#include "tests/textio/stream_fixture.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace {

using rtl::INOUTRES;
using support::text;

class OsLayerTest : public textio_test::StreamTest {};

TEST_F(OsLayerTest, BrokenPipeReadIsPlainEndOfInput) {
  os.set_input("9\r\n");
  os.read_plan = {.fail_at = 1, .fail_after = true, .error = rtl::kOsBrokenPipeError};
  rtl::LONGINT n = 5;
  rtl::read_integer(rtl::INPUT, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(rtl::ERRNO, 0);
  rtl::read_line_end(rtl::INPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(os.read_calls, 2);

  std::uint8_t buf[4];
  EXPECT_EQ(rtl::DO_READ(0, buf, 4), 0);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(rtl::ERRNO, 0);
}

// --- real handles ---

// Each case opens its object, keeps the end it names and closes the rest.
real_handles::Owned pipe_read_end() { return real_handles::open_pipe().read_end; }
real_handles::Owned pipe_write_end() { return real_handles::open_pipe().write_end; }

TEST(RealOsLayerTest, OnlyCharacterDevicesAreDevices) {
  const struct {
    const char* name;
    real_handles::Owned (*open)();
    bool device;
  } cases[] = {
      {"the null device", real_handles::open_null_device, true},
      {"a regular file", real_handles::open_regular_file, false},
      {"a pipe's read end", pipe_read_end, false},
      {"a pipe's write end", pipe_write_end, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const real_handles::Owned h = c.open();
    ASSERT_TRUE(h.open());
    EXPECT_EQ(rtl::DO_ISDEVICE(h.handle), c.device);
  }
  // Not owned: the value was closed as it was made.
  EXPECT_FALSE(rtl::DO_ISDEVICE(real_handles::closed_handle())) << "a handle not open";
}

TEST(RealOsLayerTest, PipeWhoseWriterHasGoneReadsAsEndOfInput) {
  real_handles::Pipe pipe = real_handles::open_pipe();
  ASSERT_TRUE(pipe.read_end.open());
  ASSERT_TRUE(real_handles::write_bytes(pipe.write_end.handle, "5\r\n"));
  pipe.write_end.close();
  rtl::TEXTREC in;
  rtl::OPENSTDIO(in, rtl::MODEINPUT, pipe.read_end.handle);
  INOUTRES = 0;
  rtl::LONGINT values[3] = {-1, -1, -1};
  for (rtl::LONGINT& v : values) {
    rtl::read_integer(in, v);
    rtl::read_line_end(in);
  }
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(INOUTRES, 0);
}

TEST(RealOsLayerTest, WriteToPipeWithoutReaderIsAFailedWrite) {
  real_handles::start_up();
  real_handles::Pipe pipe = real_handles::open_pipe();
  ASSERT_TRUE(pipe.write_end.open());
  pipe.read_end.close();
  rtl::TEXTREC out;
  rtl::OPENSTDIO(out, rtl::MODEOUTPUT, pipe.write_end.handle);
  INOUTRES = 0;
  rtl::write_string(out, text("lost"), 0);
  rtl::FLUSH(out);
  EXPECT_EQ(INOUTRES, 101);
  EXPECT_EQ(out.BUFINDEX, 0);
  INOUTRES = 0;
  real_handles::undo_start_up();
}

}  // namespace
