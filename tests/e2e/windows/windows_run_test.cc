// What only the Windows program shows, started with wine as the runner:
// the Wine prefix every run gets, and the Windows error numbers of a failed
// read, mapped by the error table, with what Wine makes of an input it
// cannot read.  The cases every target runs are tests/e2e/*_test.cc.
// Every test checks what the program wrote, so a wine that cannot start a
// 32-bit program (it exits 0 without wine32) fails them all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

// The runner hands every run the Windows build's own prefix, whatever the
// test's environment holds: here a home folder whose .wine is a plain file,
// where a wine run without a prefix stops at once (in the real home folder
// it would make a new prefix instead).
TEST(WindowsRunner, GivesEveryRunTheBuildsWinePrefix) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("somma-windows-home-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  std::ofstream(home / ".wine").put('\n');
  RunOptions options;
  options.env = {"HOME=" + home.string()};
  options.input = "1\n2\n";
  const RunResult r = run_program(options);
  std::filesystem::remove_all(home);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, kPromptLine + result_line(3));
}

struct ReadErrorCase {
  unsigned error;  // the Windows error number of the failed ReadFile
  unsigned shown;  // the run-time error number in the report
};

// A failed read of standard input (made to fail by the faulty copy) becomes
// the run-time error of its number by the error table.  The report shows
// the number in full; Linux keeps the low 8 bits of the exit status that
// Wine hands it (Windows itself would keep all 32).
TEST(WindowsReadError, IsMappedByTheErrorTable) {
  const ReadErrorCase cases[] = {
      {19, 150}, {21, 152}, {31, 162}, {32, 5},  {145, 5},
      {183, 5},  {1, 1},    {6, 6},    {33, 33}, {300, 300},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE("error " + std::to_string(c.error));
    RunOptions options;
    options.program = SOMMA_FAULTY_PATH;
    options.env = {"SOMMA_TEST_READ_FAIL_AT=1", "SOMMA_TEST_READ_ERROR=" + std::to_string(c.error)};
    options.input = "1\n";
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, static_cast<int>(c.shown & 255));
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), c.shown, 10,
                       SOMMA_FAULTY_PATH);
  }
}

// ERROR_BROKEN_PIPE on a read is the end of the input, not an error.
TEST(WindowsReadError, BrokenPipeIsEndOfInput) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_READ_FAIL_AT=2", "SOMMA_TEST_READ_ERROR=109"};
  options.input = "4\n5\n";
  options.in = Via::kFile;  // one read takes the whole file
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, kPromptLine + result_line(9));
}

// A closed standard input and a directory as standard input: Wine shows
// both as a disk file whose ReadFile fails with error 1
// (ERROR_INVALID_FUNCTION), which passes the table unchanged.  On Windows a
// closed standard input has no handle, and ReadFile fails with 6 instead.
TEST(WindowsReadError, ClosedOrDirectoryInputIsWineError1) {
  for (const auto& [in, path] : {std::pair{Via::kClosed, ""}, std::pair{Via::kPath, "/"}}) {
    SCOPED_TRACE(name_of(in));
    RunOptions options;
    options.in = in;
    options.in_path = path;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 1, 10, SOMMA_PATH);
  }
}

}  // namespace
}  // namespace e2e
