// Each of main's stream operations is followed by a call of the I/O check of
// its own, and a failure of the operation is reported at that call's return
// address: never at another check's, even one on the same source line (the
// reading of a number and of the rest of its line share line 10).  The
// addresses come from the target's disassembler, the failures from the
// program as it runs: each operation made to fail in turn.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "disassembly.h"
#include "not_shown.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

// main's operations in the order of its source, each with the routine it
// calls: the check after operation k is the k-th call of the I/O check.
struct Operation {
  const char* what;
  const char* routine;  // a part of the routine's symbol
};

const Operation kOperations[] = {
    {"the prompt", "write_string"},
    {"the prompt's line end", "write_line_end"},
    {"a number", "read_integer"},
    {"the rest of its line", "read_line_end"},
    {"the result label", "write_string"},
    {"the sum", "write_signed_integer"},
    {"the result's line end", "write_line_end"},
    {"the final wait", "read_line_end"},
};
constexpr int kChecks = sizeof kOperations / sizeof kOperations[0];

// The return addresses of main's calls of the I/O check, in the order of
// their addresses, and the operation that each call follows.
struct Check {
  std::uintptr_t return_address;
  std::string after;  // the routine called last before it
};

std::vector<Check> checks_in(const std::string& program) {
  const std::string file = file_with_symbols(program);
  std::vector<Check> checks;
  std::string last_call;
  for (const CallSite& call : calls_in(file, kProgramMain)) {
    if (call.callee == kIoCheck) {
      checks.push_back({call.return_address, last_call});
    }
    last_call = call.callee;
  }
  return checks;
}

TEST(IoChecks, EachFollowsItsOwnOperationAtAnAddressOfItsOwn) {
  for (const std::string program : {SOMMA_PATH, SOMMA_FAULTY_PATH}) {
    SCOPED_TRACE(program);
    const std::vector<Check> checks = checks_in(program);
    ASSERT_EQ(checks.size(), static_cast<std::size_t>(kChecks));
    std::set<std::uintptr_t> addresses;
    for (int k = 0; k < kChecks; ++k) {
      SCOPED_TRACE(std::string("the check after ") + kOperations[k].what);
      EXPECT_NE(checks[k].after.find(kOperations[k].routine), std::string::npos)
          << "follows " << checks[k].after;
      EXPECT_TRUE(symbol(program, kProgramMain).holds(checks[k].return_address))
          << std::hex << checks[k].return_address;
      addresses.insert(checks[k].return_address);
    }
    EXPECT_EQ(addresses.size(), static_cast<std::size_t>(kChecks));
  }
}

// Ten numbers whose sum, -2147483648, is the longest a sum can be written.
const std::string kLongestSum = "-2147483648\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n";
const std::string kTenLines = "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n";
// The faulty copy's standard output written line by line, through a buffer
// of 16 bytes: the prompt (25 bytes), the label (28) and the sum (11) each
// write out a full buffer; each line end writes out the rest.  The writes
// are then, in order, those of operations 1, 2, 5, 6 and 7.
const std::vector<std::string> kSmallLineBuffer = {"SOMMA_TEST_STDOUT_DEVICE=1",
                                                   "SOMMA_TEST_OUTPUT_BUFFER=16"};

// The faulty copy's read number `n` fails with error 5, which both
// families keep as it is (EIO on POSIX systems, ERROR_ACCESS_DENIED on
// Windows).
std::vector<std::string> failing_read(int n) {
  return {"SOMMA_TEST_READ_ERROR=5", "SOMMA_TEST_READ_FAIL_AT=" + std::to_string(n)};
}

std::vector<std::string> with(std::vector<std::string> env, const std::string& setting) {
  env.push_back(setting);
  return env;
}

struct FailureCase {
  const char* name;
  int check;  // from 1: the operation that fails
  std::string program;
  std::vector<std::string> env;
  std::string input;
  bool nonblocking_input;  // a pipe that stays open and runs dry: EAGAIN
  int status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedOperation : public testing::TestWithParam<FailureCase> {};

TEST_P(FailedOperation, IsReportedRightAfterItsOwnCheck) {
  const FailureCase& c = GetParam();
  if (c.nonblocking_input) {
    E2E_SKIP_WHERE_NOT_SHOWN(kWineWaitsOnAnEmptyPipe);
  }
  SCOPED_TRACE(std::string("the check after ") + kOperations[c.check - 1].what);
  const std::vector<Check> checks = checks_in(c.program);
  ASSERT_EQ(checks.size(), static_cast<std::size_t>(kChecks));

  RunOptions options;
  options.program = c.program;
  options.env = c.env;
  options.input = c.input;
  options.nonblocking_input = c.nonblocking_input;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, c.status);
  const std::regex first_line("Runtime error (\\d+) at \\$([0-9A-F]{" +
                              std::to_string(kAddressDigits) + "})\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, first_line)) << testing::PrintToString(r.output);
  EXPECT_EQ(m[1].str(), std::to_string(c.status));
  const std::uintptr_t reported = std::stoull(m[2].str(), nullptr, 16);
  for (int k = 0; k < kChecks; ++k) {
    if (reported == checks[k].return_address) {
      EXPECT_EQ(k + 1, c.check) << "reported at the check after " << kOperations[k].what;
      return;
    }
  }
  ADD_FAILURE() << "reported at " << std::hex << reported << ", after none of main's checks";
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailedOperation,
    testing::Values(
        // The program as shipped: what its users can make fail.
        FailureCase{"MalformedNumber", 3, SOMMA_PATH, {}, "abc\n", false, 106},
        FailureCase{"ReadOfANumber", 3, SOMMA_PATH, {}, "1\n2\n", true, 11},
        FailureCase{"ReadOfTheRestOfALine", 4, SOMMA_PATH, {}, "1\n2\n3 ", true, 11},
        FailureCase{"ReadOfTheFinalWait", 8, SOMMA_PATH, {}, kTenLines, true, 11},
        // The faulty copy, each write and read in turn.
        FailureCase{"WriteOfThePrompt", 1, SOMMA_FAULTY_PATH,
                    with(kSmallLineBuffer, "SOMMA_TEST_WRITE_FAIL_AT=1"), kLongestSum, false, 101},
        FailureCase{"WriteOfThePromptsLineEnd", 2, SOMMA_FAULTY_PATH,
                    with(kSmallLineBuffer, "SOMMA_TEST_WRITE_FAIL_AT=2"), kLongestSum, false, 101},
        FailureCase{"FaultyReadOfANumber", 3, SOMMA_FAULTY_PATH, failing_read(1), kTenLines, false,
                    5},
        FailureCase{"FaultyReadOfTheRestOfALine", 4, SOMMA_FAULTY_PATH, failing_read(2), "1 ",
                    false, 5},
        FailureCase{"WriteOfTheLabel", 5, SOMMA_FAULTY_PATH,
                    with(kSmallLineBuffer, "SOMMA_TEST_WRITE_FAIL_AT=3"), kLongestSum, false, 101},
        FailureCase{"WriteOfTheSum", 6, SOMMA_FAULTY_PATH,
                    with(kSmallLineBuffer, "SOMMA_TEST_WRITE_FAIL_AT=4"), kLongestSum, false, 101},
        FailureCase{"WriteOfTheResultsLineEnd", 7, SOMMA_FAULTY_PATH,
                    with(kSmallLineBuffer, "SOMMA_TEST_WRITE_FAIL_AT=5"), kLongestSum, false, 101},
        FailureCase{"FaultyReadOfTheFinalWait", 8, SOMMA_FAULTY_PATH, failing_read(2), kTenLines,
                    false, 5}),
    [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
