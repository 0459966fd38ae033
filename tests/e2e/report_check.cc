#include "report_check.h"

#include <gtest/gtest.h>

#include <regex>

#include "program_file.h"

namespace e2e {

namespace {

const std::string kHex = "([0-9A-F]{" + std::to_string(kAddressDigits) + "})";

std::uintptr_t address_of(const std::string& hex) {
  return static_cast<std::uintptr_t>(std::stoull(hex, nullptr, 16));
}

MainReport expect_report(std::string_view text, unsigned number, int line,
                         const std::string& program, std::string_view eol) {
  const std::string end(eol);
  const std::string source = line == 0 ? std::string() : "  main,  line (\\d+) of main\\.cc";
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

}  // namespace e2e
