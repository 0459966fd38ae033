// The program run from wherever its user keeps it: a folder whose name is
// not ASCII, or deeper than the 260 characters of an old Windows path.  The
// report's line lookup reads the program's own file, so it must find that
// file by its whole name, whatever the name is made of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "not_shown.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

struct FolderCase {
  const char* name;
  std::string folder;  // below a temporary directory of the test's own
  bool long_path;      // the program's path is longer than 260 characters
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// Three folders of 90 characters each: longer than the 260 characters of
// the longest name an ANSI call of Windows takes.
const std::string kDeepFolder =
    std::string(90, 'a') + "/" + std::string(90, 'b') + "/" + std::string(90, 'c');

class ProgramInFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(ProgramInFolder, ReportNamesMainsSourceLine) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("somma-folder-" + std::to_string(getpid()));
  // The path's bytes are its UTF-8, as a Linux file name is.
  const std::filesystem::path folder = base / GetParam().folder;
  const std::filesystem::path copy = folder / std::filesystem::path(SOMMA_PATH).filename();
  if (GetParam().long_path) {
    E2E_SKIP_WHERE_NOT_SHOWN(kWine64StartsNoLongPath);
    ASSERT_GT(copy.string().size(), 260u);
  }
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(SOMMA_PATH, copy);

  RunOptions options;
  options.program = copy.string();
  options.input = "abc\n";
  // A UTF-8 locale, as a user's desktop has: Wine reads a Unix file name in
  // the locale's character set (in plain C it cannot find these folders).
  options.env = {"LC_ALL=C.UTF-8"};
  const RunResult r = run_program(options);
  std::filesystem::remove_all(base);

  EXPECT_EQ(r.status, 106);
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  // The copy's code is the original's, whose file locates the addresses.
  expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramInFolder,
    testing::Values(FolderCase{"Cyrillic", "Привет", false}, FolderCase{"Japanese", "日本", false},
                    FolderCase{"LongerThan260Characters", kDeepFolder, true},
                    FolderCase{"LongAndJapanese", kDeepFolder + "/日本", true}),
    [](const testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
