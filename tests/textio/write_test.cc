// Writing and buffering of the output streams, observed through the calls
// that reach the operating-system layer.
#include "textio/write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/textio/stream_fixture.h"
#include "textio/read.h"

namespace {

using rtl::INOUTRES;
using rtl::OUTPUT;
using support::text;
using textio_test::waiting;

// Bytes written in a test sit in one of two places: still in the stream's buffer, read with
// waiting(), or already handed to the fake layer, read with os.written() and os.writes_to(). Tests
// compare both, so they see when bytes leave as well as what they are. A test that changes a
// device setting has to call reset() before it writes, because the choice to flush per line is
// made when a stream opens.
class WriteTest : public textio_test::StreamTest {
 protected:
  // Sizes of the successful writes to standard output, in order.
  std::vector<std::size_t> write_sizes() const {
    std::vector<std::size_t> sizes;
    // writes_to() keeps the writes apart, so the sizes show where the buffer was cut; written()
    // joins them and would hide that.
    for (const std::string& bytes : os.writes_to(1)) {
      sizes.push_back(bytes.size());
    }
    return sizes;
  }
};

TEST_F(WriteTest, StandardStreamsOpenOnTheirHandles) {
  struct Expected {
    const rtl::TEXTREC* stream;
    rtl::LONGINT mode;
    rtl::OSHANDLE handle;
  };
  const Expected streams[] = {{&rtl::INPUT, rtl::MODEINPUT, 0},
                              {&rtl::OUTPUT, rtl::MODEOUTPUT, 1},
                              {&rtl::ERROUTPUT, rtl::MODEOUTPUT, 2},
                              {&rtl::STDOUT, rtl::MODEOUTPUT, 1},
                              {&rtl::STDERR, rtl::MODEOUTPUT, 2}};
  for (const Expected& e : streams) {
    SCOPED_TRACE(e.handle);
    EXPECT_EQ(e.stream->MODE, e.mode);
    EXPECT_EQ(e.stream->HANDLE, e.handle);
    EXPECT_EQ(e.stream->BUFCAPACITY, 256);
    EXPECT_EQ(e.stream->BUFINDEX, 0);
    EXPECT_EQ(e.stream->BUFLIMIT, 0);
    // Holds while DEFAULTTEXTLINEBREAKSTYLE is 1, which is why the test that changes the style
    // puts it back.
    EXPECT_EQ(std::string(e.stream->LINEBREAK.chars, e.stream->LINEBREAK.length), "\r\n");
    // Files here, not devices: no stream flushes per line.
    EXPECT_EQ(e.stream->LINEFLUSHOP, nullptr);
  }
  EXPECT_EQ(rtl::INPUT.TRANSFEROP, &rtl::FILEREADFUNC);
  EXPECT_EQ(rtl::OUTPUT.TRANSFEROP, &rtl::FILEWRITEFUNC);
  // Opening must not touch the data: no input is read ahead and nothing is written. The device
  // tests are counted apart, in fstat_calls.
  EXPECT_EQ(os.read_calls + os.write_calls, 0);
}

// The start-up asks the device test once for each output handle, and each
// of the two streams on a handle takes that answer into its own record.
// Standard input counts as a device in every case: it is never asked, and
// never flushes.
TEST_F(WriteTest, EachOutputHandleIsAskedOnceAndBothItsStreamsFlushPerLineOnADevice) {
  const struct {
    const char* name;
    int failing_test;  // the device test that fails, counted from 1; 0 for none
    bool output_device;
    bool error_device;
    bool output_flushes;
    bool error_flushes;
  } cases[] = {
      {"files", 0, false, false, false, false},
      {"output a device", 0, true, false, true, false},
      {"error a device", 0, false, true, false, true},
      {"both devices", 0, true, true, true, true},
      {"both devices, output's test fails", 1, true, true, false, true},
      {"both devices, error's test fails", 2, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's constructor has already opened the streams and so logged two device tests.
    // Without the clear, the log would not start with this case's own calls.
    os.clear();
    os.set_device(0);
    os.set_device(1, c.output_device);
    os.set_device(2, c.error_device);
    // Handle 1 is asked first, so fail_at 1 hits standard output's test and fail_at 2 standard
    // error's. A test that fails counts as "not a device", and INOUTRES must stay 0 even then.
    os.device_plan = {.fail_at = c.failing_test, .error = EBADF};
    reset();
    // An ASSERT, since the lines below index the first two log entries.
    ASSERT_EQ(os.log_size, 2U);
    EXPECT_EQ(os.log[0].kind, fake_os::Kind::kDeviceTest);
    EXPECT_EQ(os.log[0].fd, 1);
    EXPECT_EQ(os.log[1].kind, fake_os::Kind::kDeviceTest);
    EXPECT_EQ(os.log[1].fd, 2);
    EXPECT_EQ(rtl::INPUT.LINEFLUSHOP, nullptr);
    EXPECT_EQ(INOUTRES, 0);
    const struct {
      const char* name;
      rtl::TEXTREC& stream;
      bool flushes;
    } streams[] = {{"OUTPUT", OUTPUT, c.output_flushes},
                   {"STDOUT", rtl::STDOUT, c.output_flushes},
                   {"ERROUTPUT", rtl::ERROUTPUT, c.error_flushes},
                   {"STDERR", rtl::STDERR, c.error_flushes}};
    for (const auto& s : streams) {
      SCOPED_TRACE(s.name);
      EXPECT_EQ(s.stream.LINEFLUSHOP, s.flushes ? &rtl::FILEWRITEFUNC : nullptr);
      // The count runs on over the four streams of a case, so the difference is what belongs to
      // this stream.
      const int writes = os.write_calls;
      rtl::write_string(s.stream, text(s.name), 0);
      rtl::write_line_end(s.stream);
      EXPECT_EQ(os.write_calls - writes, s.flushes ? 1 : 0);
      EXPECT_EQ(waiting(s.stream), s.flushes ? "" : std::string(s.name) + "\r\n");
    }
  }
}

// A stream opened on its own asks for itself, as the report's stream does
// when the start-up has not opened it: an output stream once, an input
// stream never.
TEST_F(WriteTest, StreamOpenedAloneAsksTheDeviceTestForOutputOnly) {
  os.set_device(0);
  os.set_device(1);
  // The fixture's own opening has already raised the count, so the checks are relative to it.
  const int before = os.fstat_calls;
  rtl::TEXTREC f;
  rtl::OPENSTDIO(f, rtl::MODEINPUT, 0);
  EXPECT_EQ(os.fstat_calls, before);
  EXPECT_EQ(f.LINEFLUSHOP, nullptr);
  rtl::OPENSTDIO(f, rtl::MODEOUTPUT, 1);
  EXPECT_EQ(os.fstat_calls, before + 1);
  EXPECT_EQ(f.LINEFLUSHOP, &rtl::FILEWRITEFUNC);
}

// The line break is copied into the record by ASSIGN, so the style has to be set before that call.
// ASSIGN leaves the record closed and without a handle.
TEST_F(WriteTest, LineBreakFollowsDefaultStyle) {
  const struct {
    rtl::LONGINT style;
    std::string bytes;
  } cases[] = {{0, "\n"}, {1, "\r\n"}, {2, "\r"}};
  for (const auto& c : cases) {
    rtl::DEFAULTTEXTLINEBREAKSTYLE = c.style;
    rtl::TEXTREC f;
    rtl::ASSIGN(f);
    EXPECT_EQ(std::string(f.LINEBREAK.chars, f.LINEBREAK.length), c.bytes) << c.style;
    EXPECT_EQ(f.MODE, rtl::MODECLOSED);
    EXPECT_EQ(f.HANDLE, rtl::UNUSEDHANDLE);
  }
  // The style is process-wide and outlives this test; the other tests expect "\r\n", which is
  // style 1.
  rtl::DEFAULTTEXTLINEBREAKSTYLE = 1;
}

// Three pieces of 200 bytes make 600, that is 2 * 256 + 88. The first block fills 56 bytes into
// the second piece and the next one 112 bytes into the third, so a block may mix pieces. The line
// end brings the waiting 88 bytes to 90, the size of the last write.
TEST_F(WriteTest, FileGetsOneWritePer256BytesAndTheRestAtFlush) {
  std::string all;
  for (char c : std::string("xyz")) {
    const std::string piece(200, c);
    all += piece;
    rtl::write_string(OUTPUT, text(piece), 0);
  }
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{256, 256}));
  EXPECT_EQ(OUTPUT.BUFINDEX, 88);
  rtl::write_line_end(OUTPUT);  // a line end alone hands nothing over on a file
  EXPECT_EQ(os.write_calls, 2);
  rtl::FLUSH(OUTPUT);
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{256, 256, 90}));
  EXPECT_EQ(os.written(1), all + "\r\n");
  EXPECT_EQ(OUTPUT.BUFINDEX, 0);
  EXPECT_EQ(INOUTRES, 0);
}

// A full buffer is handed over when a further byte finds no room, not when the last place is
// taken: 255 + 1 bytes reach index 256 without a write, and the 257th byte causes it. BUFINDEX may
// therefore equal the capacity between calls.
TEST_F(WriteTest, BytesThatFillTheBufferWaitForTheNextByte) {
  const std::string first(255, 'a');
  rtl::write_string(OUTPUT, text(first), 0);
  rtl::write_string(OUTPUT, text("b"), 0);
  EXPECT_EQ(OUTPUT.BUFINDEX, 256);
  EXPECT_EQ(os.write_calls, 0);
  rtl::write_string(OUTPUT, text("c"), 0);
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{256}));
  EXPECT_EQ(os.written(1), first + "b");
  EXPECT_EQ(waiting(OUTPUT), "c");
}

// The padding goes through the buffer like text, so a width may exceed the buffer size. Of the 590
// spaces, 512 leave in two blocks; the other 78 and the ten digits make the 88 bytes that wait.
TEST_F(WriteTest, WideFieldLeavesInTwoBlocksDuringTheCall) {
  const std::string ten = "0123456789";
  rtl::write_string(OUTPUT, text(ten), 600);
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{256, 256}));
  EXPECT_EQ(OUTPUT.BUFINDEX, 88);
  rtl::FLUSH(OUTPUT);
  EXPECT_EQ(os.written(1), std::string(590, ' ') + ten);
}

TEST_F(WriteTest, DeviceWritesEachLineWithItsLineEndInOneWrite) {
  os.set_device(1);
  // The device setting takes effect only when the streams open again, as the flush routine is
  // chosen then.
  reset();
  rtl::write_string(OUTPUT, text("Dammi"), 0);
  EXPECT_EQ(os.write_calls, 0);  // text without a line end waits, on a device too
  rtl::write_line_end(OUTPUT);
  EXPECT_EQ(os.writes_to(1), (std::vector<std::string>{"Dammi\r\n"}));
  EXPECT_EQ(OUTPUT.BUFINDEX, 0);

  // A line longer than the buffer leaves at the overflow and at its end.
  const std::string long_line(200, 'q');
  rtl::write_string(OUTPUT, text(long_line), 0);
  rtl::write_string(OUTPUT, text(long_line), 0);
  rtl::write_line_end(OUTPUT);
  // 7 is "Dammi" and its line end; the 400 bytes of the long line split into 256 and 144, and the
  // line end makes the latter 146.
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{7, 256, 146}));
  EXPECT_EQ(os.written(1), "Dammi\r\n" + long_line + long_line + "\r\n");
}

// The width is a minimum: 10 puts seven spaces before "abc" and 4 puts one. Anything up to the
// text's own length, zero and negative widths included, stores the text as it is.
TEST_F(WriteTest, TextIsRightAlignedAndNeverCut) {
  const struct {
    rtl::LONGINT width;
    std::string stored;
  } cases[] = {{10, "       abc"}, {4, " abc"}, {3, "abc"}, {2, "abc"}, {0, "abc"}, {-5, "abc"}};
  for (const auto& c : cases) {
    // Opening again empties the buffer, so waiting() shows this case's bytes alone.
    reset();
    rtl::write_string(OUTPUT, text("abc"), c.width);
    EXPECT_EQ(waiting(OUTPUT), c.stored) << "width " << c.width;
  }
}

TEST_F(WriteTest, IntegersAsDecimalText) {
  // The sign counts towards the width: -7 in 4 gives two spaces, while -100 in 2 keeps all four
  // characters. The lowest value is there because its magnitude does not fit the signed type; it
  // is spelled as a subtraction because 2147483648 is no 32-bit int literal.
  const struct {
    rtl::LONGINT value;
    rtl::LONGINT width;
    std::string stored;
  } signed_cases[] = {{0, 0, "0"},
                      {-2147483647 - 1, 0, "-2147483648"},
                      {2147483647, 0, "2147483647"},
                      {-7, 4, "  -7"},
                      {10, 0, "10"},
                      {-100, 2, "-100"}};
  for (const auto& c : signed_cases) {
    reset();
    rtl::write_signed_integer(OUTPUT, c.value, c.width);
    EXPECT_EQ(waiting(OUTPUT), c.stored) << c.value;
  }
  const struct {
    // Values from 2147483648 up would come out negative if they passed through the signed type:
    // 4294967295 would read as -1.
    rtl::LONGWORD value;
    std::string stored;
  } unsigned_cases[] = {{4294967295U, "4294967295"}, {0, "0"}, {2147483648U, "2147483648"}};
  for (const auto& c : unsigned_cases) {
    reset();
    rtl::write_unsigned_integer(OUTPUT, c.value, 0);
    EXPECT_EQ(waiting(OUTPUT), c.stored) << c.value;
  }
  // The texts are far shorter than the buffer, and opening the streams again drops waiting bytes
  // without writing them.
  EXPECT_EQ(os.write_calls, 0);
}

// Whatever the error number, the result is 101, and a write that moves fewer bytes than asked
// counts as a failure even when no call reports one. With max_bytes 2 and fail_at 2, "ab" goes out
// and the call for the rest fails; with max_bytes 3 and stall_from 2, "abc" goes out and the next
// call moves nothing.
TEST_F(WriteTest, FailedOrShortWriteSetsWriteErrorAndEmptiesBuffer) {
  const struct {
    const char* name;
    fake_os::FaultPlan plan;
  } cases[] = {
      {"EISDIR", {.fail_at = 1, .error = EISDIR}},
      {"EBADF", {.fail_at = 1, .error = EBADF}},
      {"ENOSPC", {.fail_at = 1, .error = ENOSPC}},
      {"EPIPE", {.fail_at = 1, .error = EPIPE}},
      {"part written, then a failure", {.fail_at = 2, .error = EIO, .max_bytes = 2}},
      {"nothing moved", {.stall_from = 1}},
      {"part moved, then nothing", {.max_bytes = 3, .stall_from = 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.clear();
    os.write_plan = c.plan;
    reset();
    rtl::write_string(OUTPUT, text("abcdef"), 0);
    // Six bytes fit in the buffer, so the flush makes the first write and the plan's call numbers
    // count from here.
    rtl::FLUSH(OUTPUT);
    EXPECT_EQ(INOUTRES, 101);
    // The bytes are given up, not kept for another try: a later flush does not send them again.
    EXPECT_EQ(OUTPUT.BUFINDEX, 0);
    EXPECT_EQ(rtl::ERRNO, 0);
    EXPECT_LT(os.written(1).size(), 6U);
  }
}

// The buffer counts as empty before its bytes are handed over, on every
// road to the write: an exit sequence that a fault starts inside the call,
// which never returns, finds nothing of them to write again.
TEST_F(WriteTest, BufferCountsAsEmptyWhileItsBytesAreHandedOver) {
  // Static, so that the hook's lambda can set it without a capture. The value -1 tells a hook that
  // never ran from one that found the buffer empty.
  static rtl::LONGINT waiting_during_write = -1;
  using Op = void (*)(rtl::TEXTREC&);
  const struct {
    const char* name;
    bool device;
    Op op;
    const char* written;
  } cases[] = {
      {"flush", false, [](rtl::TEXTREC& f) { rtl::FLUSH(f); }, "abc"},
      {"line end on a device", true, [](rtl::TEXTREC& f) { rtl::write_line_end(f); }, "abc\r\n"},
      {"a full buffer", false,
       [](rtl::TEXTREC& f) { rtl::write_string(f, text(std::string(254, 'd')), 0); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.clear();
    os.set_device(1, c.device);
    reset();
    rtl::write_string(OUTPUT, text("abc"), 0);
    waiting_during_write = -1;
    os.during_write = [] { waiting_during_write = rtl::OUTPUT.BUFINDEX; };
    c.op(OUTPUT);
    EXPECT_EQ(os.write_calls, 1);
    EXPECT_EQ(waiting_during_write, 0);
    // For the full buffer, 3 + 254 bytes are one more than fit: "abc" and 253 of the d's leave,
    // and the last d waits.
    EXPECT_EQ(os.written(1), c.written != nullptr ? c.written : "abc" + std::string(253, 'd'));
    EXPECT_EQ(INOUTRES, 0);
  }
}

// A pending result is looked at on entry, not between blocks. The failure of the first block sets
// 101 while the call is running, and the call still carries on to its end.
TEST_F(WriteTest, FailureInTheMiddleOfALongWriteDoesNotStopIt) {
  os.write_plan = {.fail_at = 1, .error = EIO};
  const std::string ten = "0123456789";
  rtl::write_string(OUTPUT, text(ten), 600);
  EXPECT_EQ(os.write_calls, 2);
  EXPECT_EQ(INOUTRES, 101);
  // The first block is lost; the second still went out, the rest waits.
  EXPECT_EQ(os.written(1), std::string(256, ' '));
  EXPECT_EQ(waiting(OUTPUT), std::string(78, ' ') + ten);
}

// A result that is already pending wins over every other check: the 7 is neither cleared nor
// replaced, not even by the wrong-mode code of an input stream, and both records stay as they
// were.
TEST_F(WriteTest, PendingResultMakesEveryWriteDoNothing) {
  rtl::write_string(OUTPUT, text("kept"), 0);
  const rtl::TEXTREC output_before = OUTPUT;
  const rtl::TEXTREC input_before = rtl::INPUT;
  INOUTRES = 7;
  rtl::write_string(OUTPUT, text("x"), 5);
  rtl::write_signed_integer(OUTPUT, -1, 0);
  rtl::write_unsigned_integer(OUTPUT, 1, 0);
  rtl::write_line_end(OUTPUT);
  rtl::FLUSH(OUTPUT);
  rtl::write_string(rtl::INPUT, text("x"), 0);  // would be 105 without the pending result
  rtl::write_line_end(rtl::INPUT);
  rtl::FLUSH(rtl::INPUT);
  EXPECT_EQ(INOUTRES, 7);
  EXPECT_TRUE(textio_test::same_record(OUTPUT, output_before));
  EXPECT_TRUE(textio_test::same_record(rtl::INPUT, input_before));
  EXPECT_EQ(os.write_calls, 0);
}

// Input mode gives 105; the other modes listed, closed ones and numbers that are no mode alike,
// give 103. The mode has to be checked before anything is stored, since the record must come out
// unchanged.
TEST_F(WriteTest, WrongModeSetsCodeAndLeavesStreamUnchanged) {
  using Op = void (*)(rtl::TEXTREC&);
  const struct {
    const char* name;
    Op op;
  } ops[] = {
      {"write string", [](rtl::TEXTREC& f) { rtl::write_string(f, text("abc"), 5); }},
      {"write signed integer", [](rtl::TEXTREC& f) { rtl::write_signed_integer(f, -5, 0); }},
      {"write unsigned integer", [](rtl::TEXTREC& f) { rtl::write_unsigned_integer(f, 5, 0); }},
      {"write line end", [](rtl::TEXTREC& f) { rtl::write_line_end(f); }},
      {"flush", [](rtl::TEXTREC& f) { rtl::FLUSH(f); }},
  };
  const struct {
    rtl::LONGINT mode;
    std::uint16_t code;
  } modes[] = {{rtl::MODEINPUT, 105},
               {rtl::MODECLOSED, 103},
               {rtl::MODEINOUT, 103},
               {rtl::MODEAPPEND, 103},
               {0, 103},
               {rtl::MODEOUTPUT + 100, 103}};
  os.set_input("12 34\r\n");
  for (const auto& m : modes) {
    for (const auto& o : ops) {
      SCOPED_TRACE(std::string(o.name) + " in mode " + std::to_string(m.mode));
      // The code left by the previous operation would otherwise be pending and turn this one into
      // a no-op.
      INOUTRES = 0;
      rtl::TEXTREC f;
      if (m.mode == rtl::MODEINPUT) {
        // An input stream part way through its buffer.
        os.input_pos = 0;
        rtl::OPENSTDIO(f, rtl::MODEINPUT, 0);
        rtl::LONGINT n = 0;
        rtl::read_integer(f, n);
        // Confirms that the buffer holds unread input, the " 34" and its line end, which a wrong
        // write or flush would disturb.
        ASSERT_EQ(n, 12);
      } else {
        rtl::ASSIGN(f);
        // Set after ASSIGN, which marks the record closed and its handle unused. With a real
        // handle, both routines and one waiting byte in place, an operation that ignored the mode
        // would show as a write or a changed record.
        f.HANDLE = 1;
        f.MODE = m.mode;
        f.TRANSFEROP = rtl::FILEWRITEFUNC;
        f.LINEFLUSHOP = rtl::FILEWRITEFUNC;
        f.BUFFER[0] = 'w';
        f.BUFINDEX = 1;
      }
      const rtl::TEXTREC before = f;
      o.op(f);
      EXPECT_EQ(INOUTRES, m.code);
      EXPECT_TRUE(textio_test::same_record(f, before));
    }
  }
  EXPECT_EQ(os.write_calls, 0);
}

// An empty buffer must not reach the system as a write of zero bytes; of the three flushes, the
// middle one alone has a byte to hand over.
TEST_F(WriteTest, FlushWithNothingWaitingMakesNoCall) {
  rtl::FLUSH(OUTPUT);
  rtl::write_string(OUTPUT, text("x"), 0);
  rtl::FLUSH(OUTPUT);
  rtl::FLUSH(OUTPUT);
  EXPECT_EQ(os.write_calls, 1);
  EXPECT_EQ(INOUTRES, 0);
}

TEST_F(WriteTest, FlushOfInputSetsWrongModeCode) {
  rtl::FLUSH(rtl::INPUT);
  EXPECT_EQ(INOUTRES, 105);
  EXPECT_EQ(os.write_calls + os.read_calls, 0);
}

TEST_F(WriteTest, DeviceTestRunsOncePerOutputHandleAtStartUpNeverPerWrite) {
  os.set_device(1);
  // Drops the count of the fixture's own opening.
  os.fstat_calls = 0;
  reset();
  EXPECT_EQ(os.fstat_calls, 2);  // standard output's and standard error's
  // Two lines for fifty passes: from the third pass on, the reads meet the end of input, which
  // must leave INOUTRES at 0, or the writes after it would do nothing.
  os.set_input("1\r\n2\r\n");
  for (int i = 0; i < 50; ++i) {
    rtl::write_string(OUTPUT, text("some text"), 12);
    rtl::write_line_end(OUTPUT);
    rtl::write_signed_integer(rtl::STDOUT, i, 0);
    rtl::write_line_end(rtl::STDOUT);
    rtl::write_string(rtl::STDERR, text("e"), 0);
    rtl::LONGINT n = 0;
    rtl::read_integer(rtl::INPUT, n);
    rtl::read_line_end(rtl::INPUT);
  }
  rtl::FLUSH(OUTPUT);
  rtl::FLUSH(rtl::STDERR);
  // The two streams on handle 1 write once per line, so the loop makes far more than fifty writes;
  // standard error is no device here, and its bytes wait for the flush.
  EXPECT_GT(os.write_calls, 50);
  EXPECT_EQ(os.fstat_calls, 2);
  EXPECT_EQ(INOUTRES, 0);
}

// Two records share handle 1 but no buffer. "report" was written first, yet "prompt" comes out
// first because OUTPUT is flushed first; code that mixes the two streams has to flush in the order
// it wants.
TEST_F(WriteTest, StreamsOnOneHandleKeepOwnBuffersAndLeaveInFlushOrder) {
  rtl::write_string(rtl::STDOUT, text("report"), 0);
  rtl::write_string(OUTPUT, text("prompt"), 0);
  EXPECT_EQ(waiting(OUTPUT), "prompt");
  EXPECT_EQ(waiting(rtl::STDOUT), "report");
  rtl::FLUSH(OUTPUT);
  rtl::FLUSH(rtl::STDOUT);
  EXPECT_EQ(os.written(1), "promptreport");
  EXPECT_EQ(os.writes_to(1).size(), 2U);
}

TEST_F(WriteTest, ReadingNeverWritesOutputOut) {
  os.set_input("12\r\n");
  rtl::write_string(OUTPUT, text("Dammi"), 0);
  rtl::write_line_end(OUTPUT);
  rtl::LONGINT n = 0;
  rtl::read_integer(rtl::INPUT, n);
  rtl::read_line_end(rtl::INPUT);
  // The single input line is used up by now, so this read meets the end of input; that must not
  // push out the waiting output either.
  rtl::read_line_end(rtl::INPUT);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(os.write_calls, 0);
  EXPECT_EQ(waiting(OUTPUT), "Dammi\r\n");
}

}  // namespace
