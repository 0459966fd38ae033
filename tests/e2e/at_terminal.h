// The fixture of the cases that run the program at a terminal of its own.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "not_shown.h"
#include "report_check.h"
#include "terminal.h"

namespace e2e {

// The program started at a terminal of its own, which the case then drives.
class AtTerminal : public testing::Test {
 protected:
  void SetUp() override { E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole); }

  // Starts the program at a new terminal, closing the one before it (and
  // killing its program if it still runs): true once the program has started.
  bool opens(const std::vector<std::string>& env = {}, const std::string& program = SOMMA_PATH,
             bool hangup_ignored = false) {
    return terminal_.emplace(env, program, hangup_ignored).started();
  }

  // Starts the program as opens() does and waits until the screen shows its
  // prompt.
  bool opens_at_prompt(bool hangup_ignored = false) {
    if (!opens({}, SOMMA_PATH, hangup_ignored)) {
      return false;
    }
    EXPECT_EQ(terminal().screen_once_it_holds(prompt_on_screen.size()), prompt_on_screen);
    return true;
  }

  // Waits until the screen shows the prompt and the sum, and the program
  // still waits in its final read; then types `key`, which ends the run with
  // 0 and nothing more shown.
  void ends_after_the_sum(int sum, std::string_view key) {
    const std::string both = on_screen(kPromptLine + result_line(sum));
    EXPECT_EQ(terminal().screen_once_it_holds(both.size()), both);
    ASSERT_TRUE(terminal().waits_for_input());
    terminal().type(key);
    EXPECT_EQ(terminal().finish(), 0);
    EXPECT_EQ(terminal().screen(), both);
  }

  Terminal& terminal() { return *terminal_; }

  const std::string prompt_on_screen = on_screen(kPromptLine);

 private:
  std::optional<Terminal> terminal_;
};

}  // namespace e2e
