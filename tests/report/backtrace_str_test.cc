// Backtrace lines: the plain one, and the one that joins the routine, the
// line and the source file that the line table gives for an address.
#include "report/backtrace_str.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/line_info.h"
#include "tests/report/report_fixture.h"
#include "textio/inoutres.h"

namespace report_test {
namespace {

constexpr std::uintptr_t kAddress = 0x401234;
const std::string kPlain = plain_line(kAddress);

class BacktraceStrTest : public ::testing::Test {
 protected:
  // Calls STABBACKTRACESTR directly, whatever maker BACKTRACESTRFUNC holds, so a test can set that
  // variable first and see what the call leaves in it.
  static std::string stab_line(std::uintptr_t address = kAddress) {
    return str(rtl::STABBACKTRACESTR(code_address(address)));
  }

  ReportState state;
  FakeLineTable table;
};

TEST_F(BacktraceStrTest, PlainLineIsDollarAndAddressDigits) {
  // The mask fits the last value to the pointer width: with 32-bit pointers 0xABCDEF0123456789
  // becomes 0x23456789, which keeps the braced list free of narrowing.
  for (const std::uintptr_t a : {std::uintptr_t{0x401234}, std::uintptr_t{0}, ~std::uintptr_t{0},
                                 std::uintptr_t{0xABCDEF0123456789 & ~std::uintptr_t{0}}}) {
    EXPECT_EQ(str(rtl::SYSBACKTRACESTR(code_address(a))), plain_line(a));
  }
  // Spelled out without plain_line, so that an error in that helper cannot hide one in the maker.
  // With 8-byte pointers, ten zeros come before 401234.
  EXPECT_EQ(str(rtl::SYSBACKTRACESTR(code_address(0x401234))),
            "  $" + std::string(2 * sizeof(void*) - 6, '0') + "401234");
}

struct Piece {
  const char* routine;
  const char* source;
  rtl::LONGINT line;
  const char* tail;  // what follows the plain line
};

TEST_F(BacktraceStrTest, PiecesFollowWhatTheTableFound) {
  const Piece cases[] = {
      {"_ZN7program4mainEv", "/work/main/app/main.cc", 10, "  main,  line 10 of main.cc"},
      {"main", "main.cc", 10, "  main,  line 10 of main.cc"},
      {"main", "", 10, "  main"},
      {"main", "", 0, "  main"},
      {"main", "main.cc", 0, "  main,  of main.cc"},
      {"", "x.cc", 5, " line 5 of x.cc"},
      {"", "x.cc", 0, " of x.cc"},
      {"", "", 7, ""},
      {"", "", 0, ""},
      {"main", "main.cc", 65535, "  main,  line 65535 of main.cc"},
  };
  for (const Piece& c : cases) {
    table.routine = c.routine;
    table.source = c.source;
    table.line = c.line;
    rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
    EXPECT_EQ(stab_line(), kPlain + c.tail)
        << "routine '" << c.routine << "' source '" << c.source << "' line " << c.line;
    EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::STABBACKTRACESTR) << "a found line keeps the maker";
  }
}

TEST_F(BacktraceStrTest, LooksUpTheByteBeforeTheReturnAddress) {
  stab_line(kAddress);
  EXPECT_EQ(table.calls, 1);
  // A return address can already belong to the next line's code, so 0x401233 is looked up for
  // 0x401234.
  EXPECT_EQ(table.last_pc, kAddress - 1);
}

// A fault's instruction is looked up itself, by the line maker that names
// lines; any other maker in force makes its line as it makes every other.
TEST_F(BacktraceStrTest, InstructionLineLooksUpTheInstructionItself) {
  table.routine = "main";
  table.source = "main.cc";
  table.line = 13;
  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  EXPECT_EQ(str(rtl::instruction_backtrace_str(code_address(kAddress))),
            kPlain + "  main,  line 13 of main.cc");
  EXPECT_EQ(table.last_pc, kAddress);
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::STABBACKTRACESTR);

  rtl::BACKTRACESTRFUNC = rtl::SYSBACKTRACESTR;
  const int calls = table.calls;
  EXPECT_EQ(str(rtl::instruction_backtrace_str(code_address(kAddress))), kPlain);
  EXPECT_EQ(table.calls, calls);
}

TEST_F(BacktraceStrTest, LineIsCutAt255Bytes) {
  table.routine = std::string(200, 'r');
  table.source = std::string(100, 's');
  table.line = 12345;
  // With 8-byte pointers this is 19 + 2 + 200 + 17 + 100 = 338 bytes, so the cut falls inside the
  // source name and keeps 17 of its letters.
  const std::string whole = kPlain + "  " + table.routine + ",  line 12345 of " + table.source;
  ASSERT_GT(whole.size(), 255u);
  EXPECT_EQ(stab_line(), whole.substr(0, 255));
}

TEST_F(BacktraceStrTest, PlainMakerIsInForceWhileTheLookupRuns) {
  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  table.routine = "main";
  stab_line();
  // A line made through BACKTRACESTRFUNC during the lookup would thus be plain and start no second
  // lookup.
  EXPECT_EQ(table.maker_during_find, rtl::SYSBACKTRACESTR);
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::STABBACKTRACESTR);
}

// The maker kept is whichever was in force, not STABBACKTRACESTR as such.
TEST_F(BacktraceStrTest, FoundLinePutsTheKeptMakerBack) {
  const rtl::BACKTRACESTRFUNC_T other = [](const void*) { return rtl::SHORTSTRING<255>{}; };
  rtl::BACKTRACESTRFUNC = other;
  stab_line();
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, other);
}

TEST_F(BacktraceStrTest, FailedLookupGivesPlainLineAndPlainMakerForGood) {
  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  table.succeed = false;
  // What the table left behind on failing must not show.
  table.routine = "main";
  table.source = "main.cc";
  table.line = 10;
  EXPECT_EQ(stab_line(), kPlain);
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::SYSBACKTRACESTR);
  EXPECT_EQ(rtl::INOUTRES, 0);

  // The table would answer now, but is never asked again.
  table.succeed = true;
  const int calls = table.calls;
  // Goes through the variable, as stab_line would enter STABBACKTRACESTR and ask the table again.
  EXPECT_EQ(str(rtl::BACKTRACESTRFUNC(code_address(kAddress))), kPlain);
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::SYSBACKTRACESTR);
  EXPECT_EQ(table.calls, calls);
}

}  // namespace
}  // namespace report_test
