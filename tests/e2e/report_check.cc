/*
 * Matches the program's run-time error output against regular expressions that spell out its whole
 * form, then checks the captured addresses against the symbols and line table of a program file.
 * Reports that follow the output stream's text directly go straight to the matchers; where that
 * text sits between blocks of the report, it is cut out first and the pieces are joined. A failed
 * match is recorded as a test failure and yields a result whose `matched` is false, while a wrong
 * address or line number is recorded and leaves `matched` true. The last check makes its own
 * stripped copy of a program, runs it and puts the output through the same matcher.
 */
#include "report_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "program_file.h"
#include "run_program.h"

namespace e2e {

namespace {

// Holds one capture group, so each use in a pattern shifts the numbers of the groups after it.
// Lower-case digits or a different width fail the match.
const std::string kHex = "([0-9A-F]{" + std::to_string(kAddressDigits) + "})";

// The patterns pass only hexadecimal digits here, so stoull always finds a number to convert.
std::uintptr_t address_of(const std::string& hex) {
  return static_cast<std::uintptr_t>(std::stoull(hex, nullptr, 16));
}

// Serves both forms of the report: a `line` of 0 stands for a program file without a line table,
// so the source text is left out of the pattern and the line checks are skipped.
MainReport expect_report(std::string_view text, unsigned number, int line,
                         const std::string& program, std::string_view eol) {
  const std::string end(eol);
  const std::string source = line == 0 ? std::string() : "  main,  line (\\d+) of main\\.cc";
  // Groups: 1 is the error number, 2 the error address, 3 the address of the first backtrace line.
  // With a source line, 4 is its number and 5 the return address; without one, the return address
  // is 4.
  const std::regex shape("Runtime error (\\d+) at \\$" + kHex + end + "  \\$" + kHex + source +
                         end + "  \\$" + kHex + end + end);
  MainReport report;
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, shape)) {
    ADD_FAILURE() << "not the report of an error in main:\n" << testing::PrintToString(text);
    return report;
  }
  report.matched = true;
  EXPECT_EQ(m[1].str(), std::to_string(number));
  EXPECT_EQ(m[2].str(), m[3].str()) << "the first backtrace line is not for the error address";
  report.error_address = address_of(m[2].str());
  if (line != 0) {
    EXPECT_EQ(m[4].str(), std::to_string(line));
  }
  // The group for the line number exists only when `line` is not 0, which moves the return address
  // from 4 to 5.
  report.return_address = address_of(m[line == 0 ? 4 : 5].str());

  const CodeRange main = symbol(program, kProgramMain);
  const CodeRange outermost = symbol(program, kOutermostCall);
  EXPECT_TRUE(main.holds(report.error_address)) << std::hex << report.error_address;
  EXPECT_FALSE(main.holds(report.return_address)) << std::hex << report.return_address;
  EXPECT_TRUE(outermost.holds(report.return_address)) << std::hex << report.return_address;
  if (line != 0) {
    // A return address belongs to the line whose code holds the byte before.
    EXPECT_EQ(source_position(program, report.error_address - 1),
              "main.cc:" + std::to_string(line));
  }
  return report;
}

}  // namespace

MainReport expect_main_report(std::string_view text, unsigned number, int line,
                              const std::string& program, std::string_view eol) {
  return expect_report(text, number, line, program, eol);
}

MainReport expect_plain_report(std::string_view text, unsigned number, const std::string& symbols,
                               std::string_view eol) {
  return expect_report(text, number, 0, symbols, eol);
}

FaultReport expect_fault_report(std::string_view text, int line, const std::string& program) {
  return expect_exception_report(text, 216, line, program);
}

FaultReport expect_exception_report(std::string_view text, unsigned number, int line,
                                    const std::string& program) {
  // Has no capture group, so repeating it inside the pattern below leaves the group numbers alone.
  const std::string plain = "  \\$[0-9A-F]{" + std::to_string(kAddressDigits) + "}\r\n";
  // The fault address's line is plain unless the address lies in a C
  // library that carries a line table (the sanitizer build's shared one).
  const std::regex shape("Runtime error " + std::to_string(number) + " at \\$" + kHex +
                         "\r\n  \\$" + kHex + "[^\r]*\r\n((?:" + plain + ")*)  \\$" + kHex +
                         "  main,  line (\\d+) of main\\.cc\r\n  \\$" + kHex + "\r\n\r\n");
  FaultReport report;
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, shape)) {
    ADD_FAILURE() << "not the report of a memory fault below main:\n"
                  << testing::PrintToString(text);
    return report;
  }
  report.matched = true;
  report.fault_address = address_of(m[1].str());
  EXPECT_EQ(m[2].str(), m[1].str()) << "the first backtrace line is not for the fault address";
  // A plain line is two spaces, a dollar sign, the digits and CR LF, that is 5 + kAddressDigits
  // characters. With 16 digits that makes 21, so a capture of 63 characters counts as 3 routines.
  report.routine_lines = static_cast<int>(m[3].length()) / (5 + kAddressDigits);
  EXPECT_GE(report.routine_lines, 1);
  EXPECT_LE(report.routine_lines, 16);
  const std::uintptr_t in_main = address_of(m[4].str());
  EXPECT_EQ(m[5].str(), std::to_string(line));
  // The call lies in main; its return address is the byte after main's
  // code when main ends with it (the exit sequence, which never returns).
  EXPECT_TRUE(symbol(program, kProgramMain).holds(in_main - 1)) << std::hex << in_main;
  EXPECT_EQ(source_position(program, in_main - 1), "main.cc:" + std::to_string(line));
  const std::uintptr_t start_up = address_of(m[6].str());
  EXPECT_TRUE(symbol(program, kOutermostCall).holds(start_up)) << std::hex << start_up;
  return report;
}

std::string report_around(const std::string& output, const std::string& written) {
  // Past this check the report has at least one byte, so neither subtraction below can wrap
  // around.
  if (output.size() <= written.size()) {
    ADD_FAILURE() << "no report after what main wrote: " << testing::PrintToString(output);
    return {};
  }
  const std::size_t report_size = output.size() - written.size();
  // The last block stays in the buffer even when exactly full, hence the - 1. A report of 256
  // bytes gives 255 / 256 * 256 = 0, so the written text comes first; one of 300 gives 299 / 256 *
  // 256 = 256, so it comes after the first block.
  const std::size_t before_written = (report_size - 1) / 256 * 256;
  if (output.substr(before_written, written.size()) != written) {
    ADD_FAILURE() << "what main wrote is not after the report's full blocks: "
                  << testing::PrintToString(output);
    return {};
  }
  return output.substr(0, before_written) + output.substr(before_written + written.size());
}

std::string report_around_prompt(const std::string& output) {
  return report_around(output, kPromptLine);
}

void expect_second_report(const std::string& output, const std::string& program) {
  const std::string report = report_around_prompt(output);
  // An empty report has already been recorded as a failure by report_around; this only stops the
  // checks that would read it.
  ASSERT_FALSE(report.empty());

  // The first report is cut off after its first line, with no backtrace and no blank line of its
  // own. Groups 1 and 2 are the two error addresses, and 3 is the whole backtrace as one text,
  // since a repeated group would keep only its last line.
  const std::regex shape("Runtime error 106 at \\$" + kHex +
                         "\r\n"
                         "Runtime error 100 at \\$" +
                         kHex + "\r\n((?:  \\$[0-9A-F]{" + std::to_string(kAddressDigits) +
                         "}\r\n)+)\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(report, m, shape)) << testing::PrintToString(output);
  const std::uintptr_t first_error = address_of(m[1].str());
  const std::uintptr_t second_error = address_of(m[2].str());

  const CodeRange main = symbol(program, kProgramMain);
  EXPECT_TRUE(main.holds(first_error));
  EXPECT_EQ(source_position(program, first_error - 1), "main.cc:10");
  EXPECT_TRUE(symbol(program, kFailingLookup).holds(second_error));

  std::vector<std::uintptr_t> backtrace;
  const std::string lines = m[3].str();
  // Steps by whole lines and skips the two spaces and the dollar sign. With 16 digits the lines
  // start at 0, 21, 42 and their addresses at 3, 24, 45.
  for (std::size_t at = 0; at < lines.size(); at += 5 + kAddressDigits) {
    backtrace.push_back(address_of(lines.substr(at + 3, kAddressDigits)));
  }
  // The line for the error address, then one line per frame of the walk
  // from the failing lookup up to main's frame: the frame of the I/O check
  // that main called, holding the first error address, and last main's own,
  // holding the return address into the start-up code.
  ASSERT_GE(backtrace.size(), 4u);
  EXPECT_LE(backtrace.size(), 258u);
  EXPECT_EQ(backtrace.front(), second_error);
  EXPECT_EQ(backtrace[backtrace.size() - 2], first_error);
  EXPECT_TRUE(symbol(program, kOutermostCall).holds(backtrace.back()));
}

void expect_stripped_copy_reports_plainly(const std::string& program,
                                          const std::string& file_name) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("somma-stripped-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / file_name;
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  tool(STRIP_PATH, {copy.string()});
  const bool stripped =
      source_position(copy.string(), symbol(program, kProgramMain).start).rfind("??:", 0) == 0;

  RunResult r;
  if (stripped) {
    RunOptions options;
    options.program = copy.string();
    options.input = "abc\n";
    options.out = Via::kFile;
    r = run_program(options);
  }
  // Comes before the first ASSERT, which returns from the function when it fails and would leave
  // the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(stripped) << "the copy still has a line table";

  EXPECT_EQ(r.status, 106);
  // Must stop the function on a mismatch: equality proves the output at least as long as the
  // prompt, and the substr on the next line throws when its start lies past the end.
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  expect_plain_report(std::string_view(r.output).substr(kPromptLine.size()), 106, program);
}

}  // namespace e2e
