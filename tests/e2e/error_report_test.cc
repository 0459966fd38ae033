// The run-time error report as it reaches a pipe or a regular file, checked
// against the program file: its addresses, its source lines, a program file
// without a line table, an error inside the report itself, and error
// numbers above 255.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "program_file.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

// The address checks read addresses from the symbol table, which are the
// run-time addresses only for a program that is not position-independent.
// The reports are read with the width of the target's pointers, which the
// program file's class must have.
TEST(ProgramFile, IsLinkedAtFixedAddressesWithMainAndStartUpCode) {
  for (const std::string program : {SOMMA_PATH, SOMMA_FAULTY_PATH}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(linked_at_fixed_addresses(program));
    EXPECT_EQ(pointer_bits(program), 4 * kAddressDigits);
    EXPECT_GT(symbol(program, kProgramMain).size, 0u);
    EXPECT_GT(symbol(program, kOutermostCall).size, 0u);
  }
}

struct MalformedCase {
  const char* name;
  std::string input;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedFirstNumber : public testing::TestWithParam<MalformedCase> {};

// The report follows every byte that main wrote: on a pipe or a file both
// wait in their buffers, and the prompt's stream is written out first.
TEST_P(MalformedFirstNumber, EndsWithReportAfterPrompt) {
  for (const auto& [in, out] :
       {std::pair{Via::kPipe, Via::kPipe}, std::pair{Via::kFile, Via::kFile}}) {
    SCOPED_TRACE(std::string("stdin ") + name_of(in) + ", stdout " + name_of(out));
    RunOptions options;
    options.input = GetParam().input;
    options.in = in;
    options.out = out;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 106);
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
    EXPECT_EQ(r.errors, "");
    // The rest of the malformed line and the lines after it are not read
    // past the one block that held them: nothing of a short input is left.
    EXPECT_EQ(r.unread, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Words, MalformedFirstNumber,
                         testing::Values(MalformedCase{"Letters", "abc\n2\n3\n"},
                                         MalformedCase{"OneAboveMaximum", "2147483648\n"},
                                         MalformedCase{"TrailingLetters", "12abc\n"}),
                         [](const testing::TestParamInfo<MalformedCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(MalformedLaterNumber, EndsWithReportAndNoResultLine) {
  RunOptions options;
  options.input = "1\n2\n3\n4\nfive\n6\n";
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 106);
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
}

// A copy of the program file without its line table (nor symbols): the
// lookup cannot find the table, and every backtrace line is plain.
TEST(StrippedProgram, ShowsPlainBacktraceLines) {
  expect_stripped_copy_reports_plainly(SOMMA_PATH,
                                       std::filesystem::path(SOMMA_PATH).filename().string());
}

// An error raised while the line for the error address is being made
// starts the exit sequence anew: after the first report's first line comes
// a complete second report, for the new error, whose backtrace lines are
// all plain, and the new number is the exit status.
TEST(ErrorWhileMakingTheReport, WritesSecondReportWithPlainLines) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_FAIL_LINE_TABLE=1"};
  options.input = "abc\n";
  options.out = Via::kFile;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 100);

  expect_second_report(r.output, SOMMA_FAULTY_PATH);
}

// A memory fault outside the report's frame walk is run-time error 216 at
// the faulting instruction: the report's walk starts from the frame that
// was interrupted and goes through the reading routines up to main, whose
// line is the one of the read that faulted.
TEST(MemoryFault, IsReportedAsRunTimeError216) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_READ_FAULT_AT=1"};
  options.input = "1\n";
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 216);
  EXPECT_EQ(r.errors, "");
  // How many reading routines lie between the read and main depends on the
  // optimisation: the report may fill a block of its stream.
  const std::string report = report_around_prompt(r.output);
  ASSERT_FALSE(report.empty());
  const FaultReport fault = expect_fault_report(report, 10, SOMMA_FAULTY_PATH);
  EXPECT_TRUE(symbol(SOMMA_FAULTY_PATH, kFaultingRead).holds(fault.fault_address))
      << std::hex << fault.fault_address;
}

struct ErrnoCase {
  int error_number;  // what the failed read leaves in errno
  unsigned shown;    // the run-time error number in the report
};

void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << "errno " << c.error_number; }

class ReadErrorNumber : public testing::TestWithParam<ErrnoCase> {};

// The number a failed read maps to (an unmapped one keeps its low 16 bits) is
// shown in full; the exit status is its low 8 bits, all that Linux keeps.
TEST_P(ReadErrorNumber, IsShownInFullWithItsLow8BitsAsStatus) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_READ_FAIL_AT=1",
                 "SOMMA_TEST_READ_ERROR=" + std::to_string(GetParam().error_number)};
  options.input = "1\n";
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, static_cast<int>(GetParam().shown & 255));
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), GetParam().shown, 10,
                     SOMMA_FAULTY_PATH);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReadErrorNumber,
                         testing::Values(ErrnoCase{300, 300}, ErrnoCase{65536 + 4000, 4000},
                                         ErrnoCase{28, 159}),
                         [](const testing::TestParamInfo<ErrnoCase>& p) {
                           return "Errno" + std::to_string(p.param.error_number);
                         });

}  // namespace
}  // namespace e2e
