// The Windows program, started with wine as the runner, with its standard
// handles on pipes, regular files, devices and closed descriptors: the
// exact bytes, the report with its 8-digit addresses checked against the
// .exe's own symbols and line table, and the exit statuses of the error
// table.  Every test checks what the program wrote, so a wine that cannot
// start a 32-bit program (it exits 0 without wine32) fails them all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program_file.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::vector<std::pair<Via, Via>> kChannels = {{Via::kPipe, Via::kPipe},
                                                    {Via::kFile, Via::kFile}};

std::string channels(Via in, Via out) {
  return std::string("stdin ") + name_of(in) + ", stdout " + name_of(out);
}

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

TEST(WindowsProgramFile, IsLinkedAtItsFixedBaseWithMainAndStartUpCode) {
  for (const std::string program : {SOMMA_PATH, SOMMA_FAULTY_PATH}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(linked_at_fixed_addresses(program));
    EXPECT_GT(symbol(program, kProgramMain).size, 0u);
    EXPECT_GT(symbol(program, kOutermostCall).size, 0u);
  }
}

struct SumCase {
  const char* name;
  std::string input;
  long long sum;
};

// Exactly the prompt line and the result line, both ended by CR LF, and
// exit status 0: whole input, input that ends early (the missing numbers
// count as 0), and a Ctrl-Z that ends the input for good.
TEST(WindowsNormalRun, WritesExactlyThePromptAndTheSum) {
  const SumCase cases[] = {
      {"ten numbers", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n", 55},
      {"CR LF lines and number bases", "$10\r\n&10\r\n%10\r\n-4\r\n", 16 + 8 + 2 - 4},
      {"input that ends early", "1\n2\n", 3},
      {"no input at all", "", 0},
      {"Ctrl-Z in a line",
       "1\n2\x1a"
       "3\n4\n",
       3},
      {"wrapping sum", "2147483647\n1\n", -2147483648LL},
  };
  for (const SumCase& c : cases) {
    for (const auto& [in, out] : kChannels) {
      SCOPED_TRACE(std::string(c.name) + ", " + channels(in, out));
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
}

TEST(WindowsErrorReport, MalformedNumberEndsWithTheReportAfterThePrompt) {
  for (const std::string input : {"abc\n2\n", "1\n2\n2147483648\n"}) {
    for (const auto& [in, out] : kChannels) {
      SCOPED_TRACE(testing::PrintToString(input) + ", " + channels(in, out));
      RunOptions options;
      options.input = input;
      options.in = in;
      options.out = out;
      const RunResult r = run_program(options);
      EXPECT_EQ(r.status, 106);
      ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
      expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10,
                         SOMMA_PATH);
    }
  }
}

// An error raised while the line for the error address is being made (the
// faulty copy's first line lookup raises error 100) starts the exit
// sequence anew: the first report's first line, then a whole report of the
// new error with plain lines, whose number is the exit status.
TEST(WindowsErrorReport, ErrorWhileMakingTheReportWritesASecondReport) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_FAIL_LINE_TABLE=1"};
  options.input = "abc\n";
  options.out = Via::kFile;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 100);
  expect_second_report(r.output, SOMMA_FAULTY_PATH);
}

// A copy without its line table or symbols: every backtrace line is plain.
TEST(WindowsStrippedProgram, ShowsPlainBacktraceLines) {
  expect_stripped_copy_reports_plainly(SOMMA_PATH, "somma.exe");
}

// Output that cannot be written: /dev/full (a character device to Wine,
// so the prompt's line end writes it out, and the report fails the same
// way), a closed standard output and a pipe whose reader has gone.  Nothing
// arrives, and the status is 101.
TEST(WindowsFailingOutput, EndsWith101) {
  const struct {
    const char* name;
    Via out;
    const char* path;
    const char* input;
  } cases[] = {
      {"/dev/full", Via::kPath, "/dev/full", "1\n"},
      {"/dev/full, malformed number", Via::kPath, "/dev/full", "abc\n"},
      {"closed standard output", Via::kClosed, "", "1\n"},
      {"pipe whose reader has gone", Via::kGonePipe, "", "1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.input = c.input;
    options.out = c.out;
    options.out_path = c.path;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.output, "");
  }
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
    options.env = {"SOMMA_TEST_FAIL_READ=1", "SOMMA_TEST_ERRNO=" + std::to_string(c.error)};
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
  options.env = {"SOMMA_TEST_FAIL_READ=2", "SOMMA_TEST_ERRNO=109"};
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

// A fault outside the report's frame walk (here inside the read that main's
// first number starts) is run-time error 216 at the faulting address.  The
// fault handler resumes the thread on a stack of its own to run the exit
// sequence, and the walk starts from the faulting routine's frame: its lines
// climb through the layer to main, with its source line, and end in the
// start-up code.
TEST(WindowsFault, OutsideTheWalkIsRuntimeError216AtTheFault) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_FAULT_READ=1"};
  options.input = "1\n";
  options.out = Via::kFile;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 216);
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  const std::string report = r.output.substr(kPromptLine.size());
  const std::regex shape(
      "Runtime error 216 at \\$([0-9A-F]{8})\r\n  \\$\\1\r\n((?:  \\$[0-9A-F]{8}[^\r]*\r\n)+)\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(report, m, shape)) << testing::PrintToString(report);
  const std::uintptr_t fault = std::stoull(m[1].str(), nullptr, 16);
  EXPECT_TRUE(symbol(SOMMA_FAULTY_PATH, "_somma_test_fault").holds(fault)) << std::hex << fault;

  const std::string lines = m[2].str();
  EXPECT_NE(lines.find("  main,  line 10 of main.cc\r\n"), std::string::npos) << lines;
  const std::size_t last = lines.rfind("  $", lines.size() - 3);
  const std::uintptr_t outermost = std::stoull(lines.substr(last + 3, 8), nullptr, 16);
  EXPECT_EQ(lines.substr(last), "  $" + lines.substr(last + 3, 8) + "\r\n");
  EXPECT_TRUE(symbol(SOMMA_FAULTY_PATH, kOutermostCall).holds(outermost)) << std::hex << outermost;
}

}  // namespace
}  // namespace e2e
