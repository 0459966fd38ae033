// The Windows program at a terminal, under Wine.  Wine gives the program a
// console over the pseudo-terminal: GetFileType says FILE_TYPE_CHAR, so each
// line leaves as its line end is written.  What Wine shows differs from the
// bytes written in three ways, which the checks undo (wine_console.h).
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "report_check.h"
#include "run_program.h"
#include "terminal.h"
#include "wine_console.h"

namespace e2e {
namespace {

TEST(WindowsTerminal, ShowsThePromptAtOnceAndTheSumBeforeTheLastEnter) {
  Terminal t;
  ASSERT_TRUE(t.started());
  // Before anything is typed: the prompt's line end wrote it out.
  ASSERT_EQ(shown_once_it_holds(t, kPromptShown.size()), kPromptShown);
  ASSERT_TRUE(t.leaves_canonical_input());
  std::string typed;
  for (int i = 1; i <= 10; ++i) {
    t.type(std::to_string(i) + "\r");
    typed += on_screen(std::to_string(i) + "\r\n");
  }
  const std::string result = on_screen(result_line(55));
  const std::string before_enter = kPromptShown + typed + result;
  EXPECT_EQ(shown_once_it_holds(t, before_enter.size()), before_enter);
  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(plain(t.screen()), before_enter + on_screen("\r\n"));
}

TEST(WindowsTerminal, MalformedNumberShowsTheReportLineByLine) {
  Terminal t;
  ASSERT_TRUE(t.started());
  shown_once_it_holds(t, kPromptShown.size());
  ASSERT_TRUE(t.leaves_canonical_input());
  t.type("abc\r");
  EXPECT_EQ(t.finish(), 106);
  const std::string screen = plain(t.screen());
  const std::string echoed = kPromptShown + on_screen("abc\r\n");
  ASSERT_EQ(screen.substr(0, echoed.size()), echoed);
  // What the terminal shows is each written CR LF as CR CR LF.
  std::string report = screen.substr(echoed.size());
  report = std::regex_replace(report, std::regex("\r\r\n"), "\r\n");
  expect_main_report(report, 106, 10, SOMMA_PATH);
}

// A write to the console that fails (the faulty copy's first write, the
// prompt line's) is reported at once, at the prompt's line, on the same
// console, and the status is 101.
TEST(WindowsTerminal, FailedWriteOfThePromptIsReportedAtItsLine) {
  Terminal t({"SOMMA_TEST_WRITE_FAIL_AT=1"}, SOMMA_FAULTY_PATH);
  ASSERT_TRUE(t.started());
  EXPECT_EQ(t.finish(), 101);
  const std::string report = std::regex_replace(plain(t.screen()), std::regex("\r\r\n"), "\r\n");
  expect_main_report(report, 101, 6, SOMMA_FAULTY_PATH);
}

// Each line of the report leaves on its own write: when the write of its
// second line fails, its first line is on the screen and nothing after it,
// and the status stays the number of the error being reported.
TEST(WindowsTerminal, ReportLinesLeaveOneByOne) {
  Terminal t({"SOMMA_TEST_WRITE_FAIL_AT=3"}, SOMMA_FAULTY_PATH);
  ASSERT_TRUE(t.started());
  shown_once_it_holds(t, kPromptShown.size());
  ASSERT_TRUE(t.leaves_canonical_input());
  t.type("abc\r");
  EXPECT_EQ(t.finish(), 106);
  const std::regex shape(kPromptShown + on_screen("abc\r\n") + "Runtime error 106 at \\$[0-9A-F]{" +
                         std::to_string(E2E_ADDRESS_DIGITS) + "}" + on_screen("\r\n"));
  EXPECT_TRUE(std::regex_match(plain(t.screen()), shape)) << testing::PrintToString(t.screen());
}

// Ctrl-C at the terminal reaches Wine as SIGINT (its console keeps the
// terminal's signal keys), which Wine hands the program as a console control
// event: the program ends with STATUS_CONTROL_C_EXIT, as a Windows console
// program does, and nothing more is shown.  Linux keeps the low 8 bits of
// 0xC000013A.  Wine's own default handler would end it with 0
// (windows_wine_test.cc).
//
// Now and then Wine's 64-bit side kills the process instead (SIGKILL, which
// the program cannot send itself: it ends only through ExitProcess or
// TerminateProcess): measured at the 64-bit console, 19 runs of 220 for the
// program, and 8 of 60 for the probe, whose handler ends it the same way
// without any run-time library, the more the busier the machine; none of
// 120 at the 32-bit console.  Now and then, too, the ending process's
// Wine client writes an error of its own onto the terminal ("wine client
// error:...: sendmsg: Socket operation on non-socket", once in a two-core
// run of every suite, the status the program's 58).  A run that Wine kills
// or writes into so is tried again, up to five times; every other ending
// counts.
bool wine_spoke(const std::string& screen) {
  return screen.find("wine client error:") != std::string::npos;
}

int status_after_ctrl_c(const char* typed, std::string& screen) {
  constexpr int kTries = 5;
  int status = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    Terminal t;
    if (!t.started()) {
      ADD_FAILURE() << "not started";
      return 0;
    }
    shown_once_it_holds(t, kPromptShown.size());
    EXPECT_TRUE(t.leaves_canonical_input());
    t.type(typed);
    const std::string echoed = kPromptShown + on_screen(typed + std::string(*typed ? "\n" : ""));
    EXPECT_EQ(shown_once_it_holds(t, echoed.size()), echoed);
    t.type("\x03");
    status = t.finish();
    screen = plain(t.screen());
    if (status != -SIGKILL && !wine_spoke(screen)) {
      break;
    }
  }
  return status;
}

TEST(WindowsTerminal, CtrlCEndsTheRunWithStatusControlCExit) {
  for (const char* typed : {"", "1\r"}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    std::string screen;
    EXPECT_EQ(status_after_ctrl_c(typed, screen), 0xC000013A & 255);
    EXPECT_EQ(screen, kPromptShown + on_screen(typed + std::string(*typed ? "\n" : "")));
  }
}

// Wine's console keeps the terminal's signal keys, so a Ctrl-Z typed stops
// the job, Ctrl-V before it as well (the console turns the terminal's
// extended keys off).  With the suspend key taken away (`stty susp undef`)
// Ctrl-Z reaches the console as a byte, which it hands the program with the
// line at Enter, as a Windows console does: the input ends there for good,
// the sum shows at once and the final wait finds the end of input too.
TEST(WindowsTerminal, CtrlZThenEnterEndsTheInputWithoutTheSuspendKey) {
  Terminal t;
  ASSERT_TRUE(t.started());
  shown_once_it_holds(t, kPromptShown.size());
  ASSERT_TRUE(t.leaves_canonical_input());
  t.without_suspend_key();
  t.type("1\r");
  t.type("2\x1a\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(plain(t.screen()),
            kPromptShown + on_screen("1\r\n2^Z\r\n") + on_screen(result_line(3)));
}

}  // namespace
}  // namespace e2e
