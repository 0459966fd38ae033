// Reading integers and line ends from whole inputs over the fake layer,
// with the refill size chosen to put buffer boundaries where they hurt.
#include "textio/read.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/textio/stream_fixture.h"

namespace {

using rtl::INOUTRES;
using rtl::INPUT;
using rtl::LONGINT;

using namespace std::string_literals;

class ReadTest : public textio_test::StreamTest {
 protected:
  // Starts over on `input`, each refill moving at most `max_bytes` (0: all).
  void feed(const std::string& input, std::size_t max_bytes = 0) {
    os.clear();
    os.set_input(input);
    os.read_plan.max_bytes = max_bytes;
    reset();
  }

  static LONGINT read_int() {
    LONGINT n = -12345;
    rtl::read_integer(INPUT, n);
    return n;
  }

  // What the program does per number: the integer, then the rest of its line.
  static std::vector<LONGINT> read_lines(int count) {
    std::vector<LONGINT> values;
    for (int i = 0; i < count; ++i) {
      values.push_back(read_int());
      rtl::read_line_end(INPUT);
    }
    return values;
  }

  static bool at_ctrl_z() {
    return INPUT.BUFINDEX < INPUT.BUFLIMIT && INPUT.BUFFER[INPUT.BUFINDEX] == 26;
  }
};

TEST_F(ReadTest, BlanksControlBytesAndEmptyLinesAreSkipped) {
  const struct {
    std::string input;
    LONGINT value;
  } cases[] = {
      {"  42  \r\n", 42},
      {"\r\n\t5\r\n", 5},
      {"\t\0 7\0\r\n"s, 7},
      {"\r\n\r\n   \r\n\n\r\n\r9\r\n", 9},
      {"\x01\x1f\x0b\x0c 3\r\n", 3},
  };
  for (const auto& c : cases) {
    for (std::size_t max_bytes : {0, 1, 2}) {
      feed(c.input, max_bytes);
      EXPECT_EQ(read_int(), c.value) << "refills of " << max_bytes;
      rtl::read_line_end(INPUT);
      EXPECT_EQ(INOUTRES, 0);
      // The trailing blanks and the line end were consumed with the line.
      EXPECT_EQ(os.input_pos, c.input.size());
      EXPECT_EQ(INPUT.BUFINDEX, INPUT.BUFLIMIT);
    }
  }
}

TEST_F(ReadTest, LineEndDiscardsTheRestOfTheLine) {
  feed("7 8 9\r\n11 \x80\xff junk\r\n12\r\n");
  EXPECT_EQ(read_lines(3), (std::vector<LONGINT>{7, 11, 12}));
  EXPECT_EQ(INOUTRES, 0);
}

TEST_F(ReadTest, LineEndsAreLfCrOrCrLf) {
  for (const std::string eol : {"\n", "\r", "\r\n"}) {
    for (std::size_t max_bytes : {0, 1, 4}) {
      std::string input = "1 a";
      input.append(eol).append("2 b").append(eol).append("3 c").append(eol).append("4");
      feed(input, max_bytes);
      EXPECT_EQ(read_lines(4), (std::vector<LONGINT>{1, 2, 3, 4}))
          << "line end of " << eol.size() << " bytes, refills of " << max_bytes;
    }
  }
}

TEST_F(ReadTest, CrLfIsOneLineEndAndLfCrIsTwo) {
  // Two line-end reads in a row: the second discards a whole line only when
  // the first took CR LF as one line end.
  const struct {
    std::string input;
    std::size_t max_bytes;
    LONGINT after_two_line_ends;
  } cases[] = {
      {"12\r\n34\r\n56\r\n", 0, 56},
      {"12\r\n34\r\n56\r\n", 3, 56},  // refills "12\r" | "\n34"
                                      // |...: CR LF split
      {"12\r\n34\r\n56\r\n", 1, 56},
      {"12\n\r34\r\n56\r\n", 0, 34},
      {"12\n\r34\r\n56\r\n", 3, 34},
      {"12\r\r34\r\n56\r\n", 0, 34},
  };
  for (const auto& c : cases) {
    feed(c.input, c.max_bytes);
    EXPECT_EQ(read_int(), 12);
    rtl::read_line_end(INPUT);
    rtl::read_line_end(INPUT);
    EXPECT_EQ(read_int(), c.after_two_line_ends)
        << "input " << testing::PrintToString(c.input) << " refills of " << c.max_bytes;
  }
}

TEST_F(ReadTest, LineEndDoesNotWaitOnceItsLfIsTaken) {
  for (const std::string input : {"42\r\n", "42\n", "42 \n"}) {
    for (std::size_t max_bytes : {0, 1}) {
      feed(input, max_bytes);
      EXPECT_EQ(read_int(), 42);
      rtl::read_line_end(INPUT);
      const int calls = os.read_calls;
      EXPECT_EQ(os.input_pos, input.size());
      // One read per refill of the line, and none after its LF.
      EXPECT_EQ(calls, max_bytes == 0 ? 1 : static_cast<int>(input.size()));
    }
  }
}

TEST_F(ReadTest, TokenContinuesAcrossRefills) {
  // Every refill size puts the buffer boundary somewhere else in the tokens.
  const std::string input = "  -12345  \r\n 678\r\n1\r\n";
  for (std::size_t max_bytes = 1; max_bytes <= input.size(); ++max_bytes) {
    feed(input, max_bytes);
    EXPECT_EQ(read_lines(4), (std::vector<LONGINT>{-12345, 678, 1, 0}))
        << "refills of " << max_bytes;
    EXPECT_EQ(INOUTRES, 0);
  }
  feed("  123\r\n", 3);  // "  1" | "23\r" | "\n"
  EXPECT_EQ(read_int(), 123);
}

TEST_F(ReadTest, CtrlZEndsTheInputForGood) {
  const struct {
    std::string input;
    std::vector<LONGINT> values;
  } cases[] = {
      {"1\r\n\x1a\r\n7\r\n", {1, 0, 0, 0}},
      {"12\x1a"
       "34\r\n",
       {12, 0, 0}},
      {"   \x1a 9\r\n", {0, 0}},
      {"12 junk\x1a\r\n7\r\n", {12, 0}},  // the rest of the line is read up to the Ctrl-Z
      {"\x1a", {0, 0}},
  };
  for (const auto& c : cases) {
    for (std::size_t max_bytes : {0, 1, 3}) {
      SCOPED_TRACE(testing::PrintToString(c.input) + " refills of " + std::to_string(max_bytes));
      feed(c.input, max_bytes);
      EXPECT_EQ(read_lines(static_cast<int>(c.values.size())), c.values);
      EXPECT_TRUE(at_ctrl_z());
      const int calls = os.read_calls;
      const LONGINT index = INPUT.BUFINDEX;
      EXPECT_EQ(read_lines(3), (std::vector<LONGINT>{0, 0, 0}));
      EXPECT_EQ(os.read_calls, calls);  // no refill once the Ctrl-Z stands next
      EXPECT_EQ(INPUT.BUFINDEX, index);
      EXPECT_EQ(INOUTRES, 0);
    }
  }
}

TEST_F(ReadTest, LineEndStopsBeforeCtrlZ) {
  for (std::size_t max_bytes : {0, 2, 1}) {
    feed("5\r\x1a", max_bytes);
    EXPECT_EQ(read_int(), 5);
    rtl::read_line_end(INPUT);
    EXPECT_TRUE(at_ctrl_z());
    EXPECT_EQ(os.input_pos, 3U);
    EXPECT_EQ(read_int(), 0);
    EXPECT_EQ(INOUTRES, 0);
  }
}

TEST_F(ReadTest, ByteFrom128UpIsPartOfAnInvalidToken) {
  const struct {
    std::string input;
    std::string left_after_token;
  } cases[] = {
      {"\x80 5\r\n", " 5\r\n"},
      {"\xff\r\n", "\r\n"},
      {"1\xc3\xa8"
       "2 7\r\n",
       " 7\r\n"},
      {"12\xa0\r\n", "\r\n"},
      {"\x7f\r\n", "\r\n"},
  };
  for (const auto& c : cases) {
    feed(c.input);
    EXPECT_EQ(read_int(), 0) << testing::PrintToString(c.input);
    EXPECT_EQ(INOUTRES, 106);
    // The token is consumed; the rest of its line is not.
    const std::string left(reinterpret_cast<const char*>(INPUT.BUFFER) + INPUT.BUFINDEX,
                           static_cast<std::size_t>(INPUT.BUFLIMIT - INPUT.BUFINDEX));
    EXPECT_EQ(left, c.left_after_token);
  }
}

TEST_F(ReadTest, EndOfInputIsNoError) {
  feed("12");
  EXPECT_EQ(read_lines(2), (std::vector<LONGINT>{12, 0}));
  EXPECT_EQ(INOUTRES, 0);

  feed("1\r\n2\r\n");
  EXPECT_EQ(read_lines(4), (std::vector<LONGINT>{1, 2, 0, 0}));
  EXPECT_EQ(INOUTRES, 0);

  feed("");
  EXPECT_EQ(read_int(), 0);
  rtl::read_line_end(INPUT);
  EXPECT_EQ(INOUTRES, 0);
  // An empty refill is not remembered: each operation asks again.
  EXPECT_EQ(os.read_calls, 2);
  rtl::read_line_end(INPUT);
  EXPECT_EQ(os.read_calls, 3);
}

TEST_F(ReadTest, ReadFailureLeavesItsCodeAfterWhatWasGathered) {
  const struct {
    std::string input;
    std::size_t max_bytes;
    LONGINT value;
    std::uint16_t code;
  } cases[] = {
      {"12", 0, 12, 152},  // the refill after the 2 fails
      {"12", 1, 1, 152},   // the refill after the 1 fails
      {"   ", 0, 0, 152},  // nothing gathered
      {"1x", 0, 0, 106},   // an invalid token replaces the failure code
  };
  for (const auto& c : cases) {
    feed(c.input, c.max_bytes);
    os.read_plan.fail_at = 2;
    os.read_plan.error = EISDIR;
    EXPECT_EQ(read_int(), c.value) << testing::PrintToString(c.input) << " " << c.max_bytes;
    EXPECT_EQ(INOUTRES, c.code) << testing::PrintToString(c.input) << " " << c.max_bytes;
    EXPECT_EQ(rtl::ERRNO, 0);
  }

  feed("12 tail", 3);  // "12 " | failure
  os.read_plan = {.fail_at = 2, .error = EBADF, .max_bytes = 3};
  EXPECT_EQ(read_int(), 12);
  EXPECT_EQ(INOUTRES, 0);
  rtl::read_line_end(INPUT);
  EXPECT_EQ(INOUTRES, 9);
}

TEST_F(ReadTest, PendingResultOnEntryConsumesNothing) {
  feed("12 34\r\n56\r\n");
  EXPECT_EQ(read_int(), 12);
  const rtl::TEXTREC before = INPUT;
  const int calls = os.read_calls;
  INOUTRES = 9;
  EXPECT_EQ(read_int(), 0);
  rtl::read_line_end(INPUT);
  EXPECT_EQ(INOUTRES, 9);
  EXPECT_TRUE(textio_test::same_record(INPUT, before));
  EXPECT_EQ(os.read_calls, calls);

  // Also on a stream whose buffer is empty: no refill is asked for.
  feed("7\r\n");
  INOUTRES = 9;
  EXPECT_EQ(read_int(), 0);
  rtl::read_line_end(INPUT);
  EXPECT_EQ(os.read_calls, 0);
}

TEST_F(ReadTest, WrongModeSetsCodeAndConsumesNothing) {
  const struct {
    rtl::LONGINT mode;
    std::uint16_t code;
  } cases[] = {{rtl::MODEOUTPUT, 104},
               {rtl::MODEAPPEND, 104},
               {rtl::MODECLOSED, 103},
               {rtl::MODEINOUT, 103},
               {0, 103},
               {12345, 103}};
  feed("12 34\r\n");
  EXPECT_EQ(read_int(), 12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    rtl::TEXTREC f = INPUT;
    f.MODE = c.mode;
    const rtl::TEXTREC before = f;
    INOUTRES = 0;
    LONGINT n = 77;
    rtl::read_integer(f, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(INOUTRES, c.code);
    INOUTRES = 0;
    rtl::read_line_end(f);
    EXPECT_EQ(INOUTRES, c.code);
    EXPECT_TRUE(textio_test::same_record(f, before));
  }
  EXPECT_EQ(os.read_calls, 1);
}

TEST_F(ReadTest, NumbersOfEveryBaseFromInput) {
  feed("-2147483648\r\n  $FF junk\r\n%101\r\n&17\r\n0x1A\r\n2147483648\r\n");
  EXPECT_EQ(read_lines(5), (std::vector<LONGINT>{-2147483647 - 1, 255, 5, 15, 26}));
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(read_int(), 0);
  EXPECT_EQ(INOUTRES, 106);
}

// A token of more than 255 non-blank bytes is not a number, instead of
// converting its first 255 bytes into a different one.
TEST_F(ReadTest, TokenLongerThan255BytesIsInvalid) {
  const std::string tokens[] = {
      std::string(300, '1'), std::string(300, '0') + "5",
      std::string(255, '0') + "5",           // one byte too many
      std::string(254, '0') + "7" + "\x80",  // the 256th byte is not blank either
  };
  for (const std::string& token : tokens) {
    for (std::size_t max_bytes : {0, 255, 100, 1}) {
      SCOPED_TRACE(std::to_string(token.size()) + " bytes, refills of " +
                   std::to_string(max_bytes));
      feed(token + "\r\n", max_bytes);
      EXPECT_EQ(read_int(), 0);
      EXPECT_EQ(INOUTRES, 106);
    }
  }
}

TEST_F(ReadTest, Token255BytesLongConvertsNormally) {
  const std::string token = std::string(254, '0') + "7";
  for (const std::string after : {" 9\r\n", "\r\n", "", "\x1a", "\t"}) {
    for (std::size_t max_bytes : {0, 255, 100, 1}) {
      SCOPED_TRACE(testing::PrintToString(after) + " after, refills of " +
                   std::to_string(max_bytes));
      feed(token + after, max_bytes);
      EXPECT_EQ(read_int(), 7);
      EXPECT_EQ(INOUTRES, 0);
      rtl::read_line_end(INPUT);
      EXPECT_EQ(INOUTRES, 0);
    }
  }
}

}  // namespace
