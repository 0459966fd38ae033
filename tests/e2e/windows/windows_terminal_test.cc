// The Windows program at a terminal, under Wine.  Wine gives the program a
// console over the pseudo-terminal: GetFileType says FILE_TYPE_CHAR, so each
// line leaves as its line end is written.  What Wine shows differs from the
// bytes written in three ways, which the checks undo: it wraps every write
// in escape sequences that hide and show the cursor, it draws trailing
// blanks as an erase to the end of the line (the prompt's two blanks), and
// its console echoes what is typed, as a Windows console does.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "report_check.h"
#include "run_program.h"
#include "terminal.h"
#include "wine_run.h"

namespace e2e {
namespace {

// The screen without Wine's escape sequences.
std::string Plain(const std::string& screen) {
  static const std::regex escape("\x1b\\[[0-9;?]*[A-Za-z]");
  return std::regex_replace(screen, escape, "");
}

// The screen without escape sequences, once that holds at least `size`
// bytes, the program's side has closed, or the deadline passed.
std::string ShownOnceItHolds(Terminal& t, std::size_t size) {
  std::size_t raw = t.screen().size();
  while (Plain(t.screen()).size() < size) {
    if (t.ScreenOnceItHolds(raw + 1).size() == raw) {
      break;  // closed, or out of time (a failure said so)
    }
    raw = t.screen().size();
  }
  return Plain(t.screen());
}

// The prompt line as Wine draws it: without its trailing blanks.
const std::string kPromptShown = OnScreen("Dammi 10 numeri interi:\r\n");

TEST(WindowsTerminal, ShowsThePromptAtOnceAndTheSumBeforeTheLastEnter) {
  Terminal t(WineEnv(), SOMMA_UNDER_WINE_PATH);
  ASSERT_TRUE(t.started());
  // Before anything is typed: the prompt's line end wrote it out.
  ASSERT_EQ(ShownOnceItHolds(t, kPromptShown.size()), kPromptShown);
  ASSERT_TRUE(t.LeavesCanonicalInput());
  std::string typed;
  for (int i = 1; i <= 10; ++i) {
    t.Type(std::to_string(i) + "\r");
    typed += OnScreen(std::to_string(i) + "\r\n");
  }
  const std::string result = OnScreen(ResultLine(55));
  const std::string before_enter = kPromptShown + typed + result;
  EXPECT_EQ(ShownOnceItHolds(t, before_enter.size()), before_enter);
  t.Type("\r");
  EXPECT_EQ(t.Finish(), 0);
  EXPECT_EQ(Plain(t.screen()), before_enter + OnScreen("\r\n"));
}

TEST(WindowsTerminal, MalformedNumberShowsTheReportLineByLine) {
  Terminal t(WineEnv(), SOMMA_UNDER_WINE_PATH);
  ASSERT_TRUE(t.started());
  ShownOnceItHolds(t, kPromptShown.size());
  ASSERT_TRUE(t.LeavesCanonicalInput());
  t.Type("abc\r");
  EXPECT_EQ(t.Finish(), 106);
  const std::string screen = Plain(t.screen());
  const std::string echoed = kPromptShown + OnScreen("abc\r\n");
  ASSERT_EQ(screen.substr(0, echoed.size()), echoed);
  // What the terminal shows is each written CR LF as CR CR LF.
  std::string report = screen.substr(echoed.size());
  report = std::regex_replace(report, std::regex("\r\r\n"), "\r\n");
  ExpectMainReport(report, 106, 10, SOMMA_PATH);
}

}  // namespace
}  // namespace e2e
