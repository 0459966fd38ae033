// Standard handles that fail: full and closed outputs, a pipe whose reader
// has gone, inputs that cannot be read, and a non-blocking pipe that runs
// dry while its writer still holds it open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "live_run.h"
#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::string kOneToTen = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n";

struct HandleCase {
  const char* name;
  std::string input;
  Via in;
  std::string in_path;
  Via out;
  std::string out_path;
  int status;
  // The line of main whose I/O check reports the error, when the report can
  // be seen (output on a pipe); 0 when standard output itself fails.
  int report_line;
  // Where a target shows another number (not_shown.h).
  Limit limit = {};
};

void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }

class FailingHandle : public testing::TestWithParam<HandleCase> {};

TEST_P(FailingHandle, EndsWithItsErrorNumber) {
  const HandleCase& c = GetParam();
  E2E_SKIP_WHERE_NOT_SHOWN(c.limit);
  RunOptions options;
  options.input = c.input;
  options.in = c.in;
  options.in_path = c.in_path;
  options.out = c.out;
  options.out_path = c.out_path;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.errors, "");
  if (c.report_line != 0) {
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()),
                       static_cast<unsigned>(c.status), c.report_line, SOMMA_PATH);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Handles, FailingHandle,
    testing::Values(
        // A device: the prompt line leaves at its line end, and fails there.
        HandleCase{"StdoutFull", kOneToTen, Via::kPipe, "", Via::kPath, "/dev/full", 101, 0},
        // Written out only at exit, where a failure would otherwise pass as
        // success: status 0 becomes 101.
        HandleCase{"StdoutClosed", kOneToTen, Via::kPipe, "", Via::kClosed, "", 101, 0},
        HandleCase{"StdoutReaderGone", kOneToTen, Via::kPipe, "", Via::kGonePipe, "", 101, 0},
        // An exit status that is already an error number stays as it is.
        HandleCase{"StdoutClosedAfterMalformedNumber", "abc\n", Via::kPipe, "", Via::kClosed, "",
                   106, 0},
        HandleCase{"StdoutReaderGoneAfterMalformedNumber", "abc\n", Via::kPipe, "", Via::kGonePipe,
                   "", 106, 0},
        // EISDIR (21) maps to 21 + 131.
        HandleCase{"StdinDirectory", "", Via::kPath, "/", Via::kPipe, "", 152, 10,
                   kWineReadsAnInputItCannotOpenAsError1},
        // EBADF (9) passes unchanged.
        HandleCase{"StdinClosed", "", Via::kClosed, "", Via::kPipe, "", 9, 10,
                   kWineReadsAnInputItCannotOpenAsError1}),
    [](const testing::TestParamInfo<HandleCase>& p) { return std::string(p.param.name); });

// A standard output or error closed from the start stays closed while the
// program runs: the descriptor of its own file that the program holds for
// the line lookup, opened when the lowest free one may be that handle's,
// never takes it, nor any other standard handle.  The run ends as a closed
// handle has it end.
struct ClosedHandleCase {
  const char* name;
  int handle;
  std::string input;
  int status;
  std::string output;  // what reaches the output, when it is open
};

void PrintTo(const ClosedHandleCase& c, std::ostream* os) { *os << c.name; }

class ClosedHandle : public testing::TestWithParam<ClosedHandleCase> {};

// The file that descriptor `fd` of process `pid` names; "" for none.
std::string named_by(pid_t pid, int fd) {
  std::error_code none;
  const auto target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), none);
  return none ? "" : target.string();
}

TEST_P(ClosedHandle, StaysClosedWhileTheProgramHoldsItsFile) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWindowsReadsTheTableByName);
  const ClosedHandleCase& c = GetParam();
  LiveOptions options;
  options.closed_handle = c.handle;
  LiveRun run(options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waits_in_read());
  const std::string program = std::filesystem::canonical(SOMMA_PATH).string();
  EXPECT_EQ(named_by(run.pid(), c.handle), "") << "the closed handle is open";
  for (int fd = 0; fd <= 2; ++fd) {
    EXPECT_NE(named_by(run.pid(), fd), program) << "standard handle " << fd;
  }
  // The program does hold its file, at a descriptor of its own.
  bool held = false;
  for (int fd = 3; fd < 64 && !held; ++fd) {
    held = named_by(run.pid(), fd) == program;
  }
  EXPECT_TRUE(held) << "no descriptor of the program names its file";
  run.give(c.input);
  const RunResult r = run.finish();
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, ClosedHandle,
    testing::Values(ClosedHandleCase{"StandardErrorClosed", 2, kOneToTen, 0,
                                     kPromptLine + result_line(55)},
                    // Nothing can be written: the write-out at the end fails.
                    ClosedHandleCase{"StandardOutputClosed", 1, kOneToTen, 101, ""}),
    [](const testing::TestParamInfo<ClosedHandleCase>& p) { return std::string(p.param.name); });

// The pipe holds its lines and stays open, non-blocking: once they are read
// the next refill fails with EAGAIN (11) instead of waiting or ending.
struct DryPipeCase {
  const char* name;
  std::string input;
  std::string written;  // what main wrote before the failure
  int report_line;
};

void PrintTo(const DryPipeCase& c, std::ostream* os) { *os << c.name; }

class DryNonBlockingPipe : public testing::TestWithParam<DryPipeCase> {};

TEST_P(DryNonBlockingPipe, ReportsTheReadThatFailed) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineWaitsOnAnEmptyPipe);
  const DryPipeCase& c = GetParam();
  RunOptions options;
  options.input = c.input;
  options.nonblocking_input = true;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 11);
  ASSERT_EQ(r.output.substr(0, c.written.size()), c.written);
  expect_main_report(std::string_view(r.output).substr(c.written.size()), 11, c.report_line,
                     SOMMA_PATH);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, DryNonBlockingPipe,
    testing::Values(DryPipeCase{"AtTheFinalWait", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                                kPromptLine + result_line(55), 17},
                    DryPipeCase{"AtANumber", "1\n2\n3\n", kPromptLine, 10},
                    // The number is read; the refill for the rest of its line fails, in
                    // the line-end part of the same statement.
                    DryPipeCase{"AtTheRestOfALine", "1\n2\n3 ", kPromptLine, 10}),
    [](const testing::TestParamInfo<DryPipeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
