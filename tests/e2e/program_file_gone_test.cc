// The program's file deleted, renamed or replaced while the program runs:
// the report still reads the line table of the file that runs, never that
// of a file put in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "live_run.h"
#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Change {
  const char* name;
  void (*apply)(const fs::path& program);
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

void remove_it(const fs::path& program) { fs::remove(program); }

void rename_it(const fs::path& program) { fs::rename(program, program.parent_path() / "moved"); }

// A copy without its line table in the program's place: a lookup that read
// it would give plain lines.
void replace_it(const fs::path& program) {
  const fs::path other = program.parent_path() / "other";
  fs::copy_file(SOMMA_PATH, other);
  tool(STRIP_PATH, {other.string()});
  fs::rename(other, program);
}

class ProgramFileChanged : public testing::TestWithParam<Change> {};

TEST_P(ProgramFileChanged, ReportStillNamesMainsLineFromTheRunningFile) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWindowsReadsTheTableByName);
  const fs::path dir =
      fs::temp_directory_path() / ("somma-gone-" + std::to_string(getpid()) + GetParam().name);
  fs::create_directories(dir);
  const fs::path program = dir / "somma";
  fs::copy_file(SOMMA_PATH, program);
  LiveOptions options;
  options.program = program.string();
  LiveRun run(options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waits_in_read());
  GetParam().apply(program);
  run.give("abc\n");
  const RunResult r = run.finish();
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 106);
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
}

INSTANTIATE_TEST_SUITE_P(WhileItRuns, ProgramFileChanged,
                         testing::Values(Change{"Deleted", remove_it}, Change{"Renamed", rename_it},
                                         Change{"Replaced", replace_it}),
                         [](const testing::TestParamInfo<Change>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace e2e
