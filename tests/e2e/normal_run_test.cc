// Runs that end normally, with standard input and output on pipes and on
// regular files: the exact bytes written, the exit status, and how much of
// the input the program leaves unread.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

// The lines, each ended by LF.
std::string lf_lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) {
    all += line + "\n";
  }
  return all;
}

std::string repeat(const std::string& line, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += line;
  }
  return all;
}

struct SumCase {
  const char* name;
  std::string input;
  long long sum;
};

const std::vector<std::pair<Via, Via>> kChannels = {{Via::kPipe, Via::kPipe},
                                                    {Via::kFile, Via::kFile},
                                                    {Via::kPipe, Via::kFile},
                                                    {Via::kFile, Via::kPipe}};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class SumTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumTest, WritesPromptAndSumAndExitsZero) {
  const SumCase& c = GetParam();
  for (const auto& [in, out] : kChannels) {
    SCOPED_TRACE(std::string("stdin ") + name_of(in) + ", stdout " + name_of(out));
    RunOptions options;
    options.input = c.input;
    options.in = in;
    options.out = out;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kPromptLine + result_line(c.sum));
    EXPECT_EQ(r.errors, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SumTest,
    testing::Values(SumCase{"OneToTenThenEnter",
                            lf_lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", ""}), 55},
                    SumCase{"InputEndsAfterThree", lf_lines({"1", "2", "3"}), 6},
                    SumCase{"LastLineWithoutLineEnd", "4\n12", 16}, SumCase{"EmptyInput", "", 0},
                    SumCase{"TenMaximaWrap", repeat("2147483647\n", 10), -10},
                    SumCase{"WrapsToMinimum", "2147483647\n1\n" + repeat("0\n", 8), -2147483648LL},
                    SumCase{"ThreeNumbersOnALineGiveTheFirst", "7 8 9\n" + repeat("1\n", 9) + "\n",
                            16},
                    SumCase{"EmptyAndBlankLinesAreNoPasses", "\n   \n\t\n5\r\n\n6\n", 11},
                    SumCase{"CrLfAndPrefixedNumbers", "$10\r\n-3\r\n%101\r\n&17\r\n", 33},
                    // A Ctrl-Z byte ends the input for good, there and after.
                    SumCase{"CtrlZInALineEndsTheInput",
                            "1\n2\x1a"
                            "3\n4\n",
                            3}),
    [](const testing::TestParamInfo<SumCase>& p) { return std::string(p.param.name); });

// Only the first ten lines are summed and the eleventh is taken by the
// final wait; the rest of the input stays unread.  Input is read in blocks
// of 256 bytes, so what stays in the pipe or the file is all that follows
// the block holding the end of the eleventh line.  That line is made long
// enough to cross into the second block, so the final wait has to read on
// across a refill and then stop.
TEST(MoreThanTenLines, SumsTenAndLeavesTheRestUnread) {
  const std::string ten = repeat("1\n", 10);
  const std::string eleventh = std::string(300, 'x') + "\n";
  const std::string rest = repeat("1000\n", 200);
  const std::string input = ten + eleventh + rest;
  ASSERT_LT(ten.size() + eleventh.size(), 512u);
  for (Via in : {Via::kPipe, Via::kFile}) {
    SCOPED_TRACE(std::string("stdin ") + name_of(in));
    RunOptions options;
    options.input = input;
    options.in = in;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kPromptLine + result_line(10));
    EXPECT_EQ(r.unread, input.substr(512));
  }
}

}  // namespace
}  // namespace e2e
