// The source-position lookup: names as the report shows them, the lookup's
// contract over a fake table, and the real table of this test program, of
// which only known_lines.cc carries debug lines.
#include "report/line_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/backtrace_str.h"
#include "tests/report/known_lines.h"
#include "tests/report/report_fixture.h"
#include "textio/inoutres.h"

namespace report_test {
namespace {

TEST(PlainRoutineNameTest, KeepsTheDeclaredNameOfALinkageName) {
  const struct {
    const char* name;
    const char* plain;
  } cases[] = {
      {"_ZN7program4mainEv", "main"},
      {"_Z4mainv", "main"},
      {"_ZNK3foo3barEv", "bar"},
      {"_ZN1a1b4mainEi", "main"},
      {"_ZN12_GLOBAL__N_14mainEv", "main"},
      {"_ZN7program4mainEv.cold", "main"},
      // A routine declared static (or otherwise of internal linkage) has the
      // linkage name _ZL<length><name>...
      {"_ZL4mainv", "main"},
      {"_ZL4mainii", "main"},
      {"main", "main"},
      {"rtl_call_outermost", "rtl_call_outermost"},
      {"", ""},
      // Malformed linkage names are kept whole.
      {"_Z", "_Z"},
      {"_ZN", "_ZN"},
      {"_Z9mainv", "_Z9mainv"},
      {"_Z0v", "_Z0v"},
      {"_ZN7program4main", "_ZN7program4main"},
      {"_ZN7program4mainXv", "_ZN7program4mainXv"},
      {"_Zmain", "_Zmain"},
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    EXPECT_EQ(str(rtl::plain_routine_name(text(name))), c.plain) << name;
  }
}

TEST(BaseNameTest, DropsTheDirectories) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"/a/b/main.cc", "main.cc"},
      {"main.cc", "main.cc"},
      {"system/main.cc", "main.cc"},
      {"/main.cc", "main.cc"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string path = c.path;
    EXPECT_EQ(str(rtl::base_name(text(path))), c.base) << path;
  }
}

// Outputs filled with leftovers, which every lookup must empty first.
struct Outputs {
  Outputs() {
    rtl::append(routine, rtl::literal("left over"));
    rtl::append(source, rtl::literal("left.cc"));
  }
  bool look_up(const void* address) { return rtl::GETLINEINFO(address, routine, source, line); }

  rtl::SHORTSTRING<255> routine;
  rtl::SHORTSTRING<255> source;
  rtl::LONGINT line = 99;
};

class GetLineInfoTest : public ::testing::Test {
 protected:
  ReportState state;
};

// The lookup's contract over a fake table: what it hands on of what the
// table answered, for the byte before the address.
TEST_F(GetLineInfoTest, HandsOnThePlainRoutineAndBaseSourceNameOfAFind) {
  const struct {
    const char* name;
    bool table_succeeds;
    const char* routine;
    const char* source;
    rtl::LONGINT line;
    bool found;
    const char* plain_routine;
    const char* base_source;
    rtl::LONGINT shown_line;
  } cases[] = {
      {"a miss leaves the outputs empty", false, "_ZN7program4mainEv", "main.cc", 10, false, "", "",
       0},
      {"a find", true, "_ZN7program4mainEv", "/work/main/app/main.cc", 10, true, "main", "main.cc",
       10},
      {"an empty answer is a success with empty outputs", true, "", "", 0, true, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLineTable table;
    table.succeed = c.table_succeeds;
    table.routine = c.routine;
    table.source = c.source;
    table.line = c.line;
    Outputs out;
    EXPECT_EQ(out.look_up(code_address(0x401000)), c.found);
    EXPECT_EQ(table.last_pc, 0x400FFFu);
    EXPECT_EQ(str(out.routine), c.plain_routine);
    EXPECT_EQ(str(out.source), c.base_source);
    EXPECT_EQ(out.line, c.shown_line);
    EXPECT_EQ(rtl::INOUTRES, 0);
  }
}

// A routine of this file, which is compiled without debug lines.
__attribute__((noinline)) int outside_the_table(int x) { return 3 * x + 1; }

// The address of the routine's second byte, so that the byte looked up is
// its first.
const void* inside_outside_the_table() {
  return code_address(reinterpret_cast<std::uintptr_t>(&outside_the_table) + 1);
}

TEST_F(GetLineInfoTest, RealTableGivesTheLineOfACallThatEndsItsLine) {
  known_lines::call_ending_its_line();
  const void* const address = known_lines::return_address;
  // The premise: the return address is where the code of another line
  // starts, so only the byte before it belongs to the line of the call.
  rtl::LineTableEntry at_return{};
  ASSERT_TRUE(
      rtl::kProgramFileLineTable.find(reinterpret_cast<std::uintptr_t>(address), at_return));
  ASSERT_NE(at_return.line, known_lines::kEndingCallLine);

  Outputs out;
  ASSERT_TRUE(out.look_up(address));
  EXPECT_EQ(str(out.routine), "call_ending_its_line");
  EXPECT_EQ(str(out.source), "known_lines.cc");
  EXPECT_EQ(out.line, known_lines::kEndingCallLine);
}

// The line table gives one level for each inlined routine, innermost first;
// the routine whose code holds the address is the outermost.
TEST_F(GetLineInfoTest, RealTableNamesTheOutermostRoutineOfInlinedCode) {
  known_lines::call_in_inlined_routine();
  const void* const address = known_lines::return_address;
  Outputs out;
  ASSERT_TRUE(out.look_up(address));
  EXPECT_EQ(str(out.routine), "call_in_inlined_routine");
  EXPECT_EQ(str(out.source), "known_lines.cc");
  EXPECT_EQ(out.line, known_lines::kCallOfInlinedLine);
  EXPECT_NE(out.line, known_lines::kInlinedCallLine);
}

TEST_F(GetLineInfoTest, RealTableFindsCodeWithoutDebugLinesEmpty) {
  EXPECT_EQ(outside_the_table(1), 4);
  Outputs out;
  EXPECT_TRUE(out.look_up(inside_outside_the_table()));
  EXPECT_EQ(str(out.routine), "");
  EXPECT_EQ(str(out.source), "");
  EXPECT_EQ(out.line, 0);
  EXPECT_EQ(rtl::INOUTRES, 0);
}

// Finalisation closes the table before the report is written; the report's
// lookup opens it again.
TEST_F(GetLineInfoTest, RealTableWorksAgainAfterClosing) {
  known_lines::call_ending_its_line();
  const void* const address = known_lines::return_address;
  Outputs first;
  ASSERT_TRUE(first.look_up(address));
  rtl::close_line_info();
  Outputs again;
  ASSERT_TRUE(again.look_up(address));
  EXPECT_EQ(str(again.routine), str(first.routine));
  EXPECT_EQ(again.line, first.line);
}

TEST_F(GetLineInfoTest, RealTableGivesFullBacktraceLine) {
  known_lines::call_ending_its_line();
  const void* const address = known_lines::return_address;
  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  EXPECT_EQ(str(rtl::BACKTRACESTRFUNC(address)),
            plain_line(reinterpret_cast<std::uintptr_t>(address)) +
                "  call_ending_its_line,  line " + std::to_string(known_lines::kEndingCallLine) +
                " of known_lines.cc");
  EXPECT_EQ(str(rtl::BACKTRACESTRFUNC(inside_outside_the_table())),
            plain_line(reinterpret_cast<std::uintptr_t>(inside_outside_the_table())));
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::STABBACKTRACESTR);
}

}  // namespace
}  // namespace report_test
