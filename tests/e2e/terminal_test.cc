// The program at a terminal (a pseudo-terminal of its own): each line
// leaves as its line end is written, so the user sees the prompt before
// typing and the result before the final Enter; writes that fail there are
// reported at once.
#include "terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::string kTenNumbersTyped = "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r";
// How the terminal shows a line end the program writes: CR LF becomes CR CR LF.
const std::string kShownLineEnd = on_screen("\r\n");

TEST(AtTerminal, ShowsPromptBeforeInputAndResultBeforeFinalEnter) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
  Terminal t;
  ASSERT_TRUE(t.started());
  const std::string prompt = on_screen(kPromptLine);
  EXPECT_EQ(t.screen_once_it_holds(prompt.size()), prompt);
  EXPECT_TRUE(t.waits_for_input());

  t.type(kTenNumbersTyped);
  const std::string both = on_screen(kPromptLine + result_line(55));
  EXPECT_EQ(t.screen_once_it_holds(both.size()), both);
  // Still running: waiting in the final read for Enter.
  EXPECT_TRUE(t.waits_for_input());

  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(t.screen(), both);
}

TEST(AtTerminal, MalformedNumberShowsReportAtOnce) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
  Terminal t;
  ASSERT_TRUE(t.started());
  const std::string prompt = on_screen(kPromptLine);
  EXPECT_EQ(t.screen_once_it_holds(prompt.size()), prompt);
  EXPECT_TRUE(t.waits_for_input());
  t.type("abc\r");
  EXPECT_EQ(t.finish(), 106);
  ASSERT_EQ(t.screen().substr(0, prompt.size()), prompt);
  expect_main_report(std::string_view(t.screen()).substr(prompt.size()), 106, 10, SOMMA_PATH,
                     kShownLineEnd);
}

// Ctrl-C sends SIGINT, whose default the program keeps: it ends at once,
// killed by the signal (130 in a shell), with nothing more written, after
// one number as before any.
TEST(AtTerminal, CtrlCEndsTheRunAtOnceWithNothingMoreWritten) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
  for (const char* typed : {"", "1\r"}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    Terminal t;
    ASSERT_TRUE(t.started());
    const std::string prompt = on_screen(kPromptLine);
    EXPECT_EQ(t.screen_once_it_holds(prompt.size()), prompt);
    t.type(typed);
    EXPECT_TRUE(t.waits_for_input());
    t.type("\x03");
    EXPECT_EQ(t.finish(), -SIGINT);
    EXPECT_EQ(t.screen(), prompt);
  }
}

// Each line of the report leaves on its own write: when the write of its
// second line fails, the first line is on the screen and nothing after it,
// and the status stays the number of the error being reported.
TEST(AtTerminal, ReportLinesLeaveOneByOne) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
  Terminal t({"SOMMA_TEST_FAIL_WRITE=3"}, SOMMA_FAULTY_PATH);
  ASSERT_TRUE(t.started());
  t.type("abc\r");
  EXPECT_EQ(t.finish(), 106);
  const std::regex shape(on_screen(kPromptLine) + "Runtime error 106 at \\$[0-9A-F]{" +
                         std::to_string(kAddressDigits) + "}" + kShownLineEnd);
  EXPECT_TRUE(std::regex_match(t.screen(), shape)) << testing::PrintToString(t.screen());
}

struct FailedWriteCase {
  const char* name;
  int failing_write;  // counted over all writes of standard output
  std::string typed;
  std::string shown_before_report;  // as the program wrote it
  int report_line;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWriteAtTerminal : public testing::TestWithParam<FailedWriteCase> {};

TEST_P(FailedWriteAtTerminal, IsReportedAtItsLine) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
  const FailedWriteCase& c = GetParam();
  Terminal t({"SOMMA_TEST_FAIL_WRITE=" + std::to_string(c.failing_write)}, SOMMA_FAULTY_PATH);
  ASSERT_TRUE(t.started());
  t.type(c.typed);
  EXPECT_EQ(t.finish(), 101);
  const std::string before = on_screen(c.shown_before_report);
  ASSERT_EQ(t.screen().substr(0, before.size()), before);
  expect_main_report(std::string_view(t.screen()).substr(before.size()), 101, c.report_line,
                     SOMMA_FAULTY_PATH, kShownLineEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWriteAtTerminal,
    testing::Values(FailedWriteCase{"PromptLine", 1, "", "", 6},
                    FailedWriteCase{"ResultLine", 2, kTenNumbersTyped, kPromptLine, 16}),
    [](const testing::TestParamInfo<FailedWriteCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
