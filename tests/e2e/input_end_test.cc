// Input that ends before ten numbers: a Ctrl-Z byte in a pipe or a file,
// which ends it for good wherever it stands, and Ctrl-V Ctrl-Z Enter at a
// terminal, which passes that byte on.  (Ctrl-D, which ends one read only,
// is in terminal_test.cc.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_terminal.h"
#include "report_check.h"
#include "run_program.h"
#include "terminal.h"

namespace e2e {
namespace {

struct CtrlZCase {
  const char* name;
  std::string input;
  long long sum;
};

void PrintTo(const CtrlZCase& c, std::ostream* os) { *os << c.name; }

class CtrlZByte : public testing::TestWithParam<CtrlZCase> {};

// Nothing after the byte is read: not the numbers, not a malformed one, and
// the final wait returns at once.
TEST_P(CtrlZByte, EndsTheInputForGood) {
  for (const Via in : {Via::kPipe, Via::kFile}) {
    SCOPED_TRACE(std::string("stdin ") + name_of(in));
    RunOptions options;
    options.input = GetParam().input;
    options.in = in;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kPromptLine + result_line(GetParam().sum));
    EXPECT_EQ(r.errors, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CtrlZByte,
                         testing::Values(CtrlZCase{"OnALineOfItsOwn", "1\n2\n\x1a\n5\n6\n", 3},
                                         CtrlZCase{"RightAfterANumber",
                                                   "1\n2\x1a"
                                                   "5\n6\n",
                                                   3},
                                         CtrlZCase{"InTheRestOfALine", "1\n2 and\x1a\n5\n", 3},
                                         CtrlZCase{"BeforeAMalformedNumber",
                                                   "1\n\x1a"
                                                   "abc\n",
                                                   1},
                                         CtrlZCase{"First",
                                                   "\x1a"
                                                   "1\n2\n",
                                                   0}),
                         [](const testing::TestParamInfo<CtrlZCase>& p) {
                           return std::string(p.param.name);
                         });

// Ctrl-V passes the next key on as it is, so Ctrl-Z reaches the program as
// the byte instead of stopping it; Enter sends the line.
TEST_F(AtTerminal, CtrlVCtrlZEnterEndsTheInputForGood) {
  ASSERT_TRUE(opens());
  Terminal& t = terminal();
  t.type("1\r2\r");
  EXPECT_TRUE(t.waits_for_input());
  t.type("\x16\x1a\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(t.screen(), on_screen(kPromptLine + result_line(3)));
}

}  // namespace
}  // namespace e2e
