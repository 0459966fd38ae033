// The program at a terminal (a pseudo-terminal of its own): each line
// leaves as its line end is written, so the user sees the prompt before
// typing and the result before the final Enter; writes that fail there are
// reported at once.
#include "terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "at_terminal.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::string kTenNumbersTyped = "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r";
// How the terminal shows a line end the program writes: CR LF becomes CR CR LF.
const std::string kShownLineEnd = on_screen("\r\n");

TEST_F(AtTerminal, ShowsPromptBeforeInputAndResultBeforeFinalEnter) {
  ASSERT_TRUE(opens_at_prompt());
  Terminal& t = terminal();
  EXPECT_TRUE(t.waits_for_input());

  t.type(kTenNumbersTyped);
  // Still running: waiting in the final read for Enter.
  ends_after_the_sum(55, "\r");
}

TEST_F(AtTerminal, MalformedNumberShowsReportAtOnce) {
  ASSERT_TRUE(opens_at_prompt());
  Terminal& t = terminal();
  EXPECT_TRUE(t.waits_for_input());
  t.type("abc\r");
  EXPECT_EQ(t.finish(), 106);
  ASSERT_EQ(t.screen().substr(0, prompt_on_screen.size()), prompt_on_screen);
  expect_main_report(std::string_view(t.screen()).substr(prompt_on_screen.size()), 106, 10,
                     SOMMA_PATH, kShownLineEnd);
}

// Ctrl-C sends SIGINT, whose default the program keeps: it ends at once,
// killed by the signal (130 in a shell), with nothing more written, after
// one number as before any.
TEST_F(AtTerminal, CtrlCEndsTheRunAtOnceWithNothingMoreWritten) {
  for (const char* typed : {"", "1\r"}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    ASSERT_TRUE(opens_at_prompt());
    Terminal& t = terminal();
    t.type(typed);
    EXPECT_TRUE(t.waits_for_input());
    t.type("\x03");
    EXPECT_EQ(t.finish(), -SIGINT);
    EXPECT_EQ(t.screen(), prompt_on_screen);
  }
}

// Each line of the report leaves on its own write: when the write of its
// second line fails, the first line is on the screen and nothing after it,
// and the status stays the number of the error being reported.
TEST_F(AtTerminal, ReportLinesLeaveOneByOne) {
  ASSERT_TRUE(opens({"SOMMA_TEST_WRITE_FAIL_AT=3"}, SOMMA_FAULTY_PATH));
  Terminal& t = terminal();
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

class FailedWriteAtTerminal : public AtTerminal,
                              public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteAtTerminal, IsReportedAtItsLine) {
  const FailedWriteCase& c = GetParam();
  ASSERT_TRUE(
      opens({"SOMMA_TEST_WRITE_FAIL_AT=" + std::to_string(c.failing_write)}, SOMMA_FAULTY_PATH));
  Terminal& t = terminal();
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

// Ctrl-D at the start of a line ends one read only: the number waited for
// counts as 0, and so does the rest of its line at the next press.  After
// two numbers the eight missing ones take two presses each, so the sum
// appears after the sixteenth, and the seventeenth ends the final wait.
TEST_F(AtTerminal, CtrlDEndsOneReadAtATime) {
  ASSERT_TRUE(opens_at_prompt());
  Terminal& t = terminal();
  ASSERT_TRUE(t.type_into_waiting_read("1\r"));
  ASSERT_TRUE(t.type_into_waiting_read("2\r"));
  for (int press = 1; press <= 15; ++press) {
    ASSERT_TRUE(t.type_into_waiting_read("\x04")) << "press " << press;
  }
  EXPECT_EQ(t.screen_now(), prompt_on_screen) << "the sum before the sixteenth press";
  ASSERT_TRUE(t.type_into_waiting_read("\x04")) << "the final wait";
  ends_after_the_sum(3, "\x04");
}

struct HangUpCase {
  const char* name;
  bool hangup_ignored;
  std::vector<int> statuses;  // the ones it may end with
};

void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

class HangUpAtTerminal : public AtTerminal, public testing::WithParamInterface<HangUpCase> {};

// A terminal that hangs up while the program waits for a number wakes the
// read, which fails with EIO (run-time error 5, whose report is lost with
// the terminal), and sends SIGHUP to the terminal's session leader, here
// the program itself.  At its default the signal ends the program (129 as
// the shell shows it) unless the program has ended first, with 5; ignored,
// it leaves the program to end with 5.
TEST_P(HangUpAtTerminal, EndsWithTheReadsErrorOrTheSignal) {
  const HangUpCase& c = GetParam();
  ASSERT_TRUE(opens_at_prompt(c.hangup_ignored));
  ASSERT_TRUE(terminal().waits_for_input());
  const int status = terminal().hang_up();
  EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status), c.statuses.end())
      << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(Sighup, HangUpAtTerminal,
                         testing::Values(HangUpCase{"AtItsDefault", false, {-SIGHUP, 5}},
                                         HangUpCase{"Ignored", true, {5}}),
                         [](const testing::TestParamInfo<HangUpCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace e2e
