// The program on a small stack: a step above the smallest limit that normal
// runs pass with, an error ends with its own status and one report naming
// main's line.  The report takes no more of the program's stack than a
// normal run's end does: its deepest part runs on a stack of its own.
#include <gtest/gtest.h>

#include <string>

#include "live_run.h"
#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::string kTenNumbers = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n";
// Where the stack starts on each run differs, and with it the room left:
// a limit counts only when every one of this many runs passes with it.
constexpr int kRuns = 20;

RunResult run_on_stack(const std::string& input, long long bytes) {
  LiveOptions options;
  options.input = input;
  options.end_input = true;
  options.stack_limit = bytes;
  LiveRun run(options);
  return run.finish();
}

bool normal_runs_pass(long long bytes) {
  for (int i = 0; i < kRuns; ++i) {
    const RunResult r = run_on_stack(kTenNumbers, bytes);
    if (r.status != 0 || r.output != kPromptLine + result_line(55)) {
      return false;
    }
  }
  return true;
}

// The stack's start moves from run to run, and with it the room a limit
// leaves: at the smallest limit that kRuns normal runs pass with, normal
// runs still die now and then (measured: at 8 KiB on x86-64, 122 of 300
// normal runs and 120 of 300 with an error died of SIGSEGV alike).  The
// error runs take one step more, so that they fail only where the report
// needs more of the program's stack than a normal run does.
constexpr long long kStep = 4LL * 1024;

TEST(SmallStack, ErrorEndsWithItsOwnStatusAndOneReport) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoStackLimit);
  long long smallest = 0;
  for (long long bytes = kStep; bytes <= 256LL * 1024 && smallest == 0; bytes += kStep) {
    if (normal_runs_pass(bytes)) {
      smallest = bytes;
    }
  }
  ASSERT_GT(smallest, 0) << "no normal run passed with a stack of 256 KiB";
  RecordProperty("smallest_stack_bytes", std::to_string(smallest));
  const long long limit = smallest + kStep;
  SCOPED_TRACE(std::to_string(limit / 1024) + " KiB");
  for (int i = 0; i < kRuns; ++i) {
    const RunResult r = run_on_stack("abc\n", limit);
    ASSERT_EQ(r.status, 106) << testing::PrintToString(r.output);
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    const MainReport report = expect_main_report(
        std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
    ASSERT_TRUE(report.matched);
  }
}

}  // namespace
}  // namespace e2e
