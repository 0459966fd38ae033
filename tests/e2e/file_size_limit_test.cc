// Output to a regular file under a file-size limit (ulimit -f): a write past
// the limit is an ordinary failed write, as a full disk's is, never the
// signal (SIGXFSZ) that would kill the program.
#include <gtest/gtest.h>

#include <string>

#include "live_run.h"
#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

const std::string kWholeOutput = kPromptLine + result_line(55);

struct LimitCase {
  const char* name;
  long long limit;  // bytes
  int status;
  std::string output;  // what reaches the file
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

// Both lines leave in the one write at exit: the system writes what fits
// below the limit, the rest fails with EFBIG, and a run that would have
// ended with 0 ends with the number of a failed write-out.
TEST_P(FileSizeLimit, WritePastItIsAFailedWrite) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoFileSizeLimit);
  const LimitCase& c = GetParam();
  LiveOptions options;
  options.input = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n";
  options.end_input = true;
  options.output_to_file = true;
  options.file_size_limit = c.limit;
  LiveRun run(options);
  ASSERT_TRUE(run.started());
  const RunResult r = run.finish();
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimit,
    testing::Values(LimitCase{"Zero", 0, 101, ""},
                    LimitCase{"InsideThePrompt", 10, 101, kWholeOutput.substr(0, 10)},
                    LimitCase{"OneByteShort", static_cast<long long>(kWholeOutput.size()) - 1, 101,
                              kWholeOutput.substr(0, kWholeOutput.size() - 1)},
                    LimitCase{"Exact", static_cast<long long>(kWholeOutput.size()), 0,
                              kWholeOutput}),
    [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
