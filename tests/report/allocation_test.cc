// Writing the report needs no dynamic memory: it runs at the very end of the
// process, after the run-time services have released theirs.  This program
// counts every allocation while the report is written.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "report/backtrace_str.h"
#include "report/error_report.h"
#include "tests/report/report_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_os.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"

namespace report_test {
namespace {

class ReportAllocationTest : public ::testing::Test {
 protected:
  ReportAllocationTest() {
    os.set_device(1);  // a console: every line is written out at once
    rtl::SYSINITSTDIO();
    for (std::size_t i = 0; i < 20; ++i) {
      frames[i] = Frame{i + 1 < 20 ? frames[i + 1].frame() : nullptr, code_address(0x402000 + i)};
    }
    rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  }

  // Counts the allocations of one report.
  allocation_counter::Counts write_counted() {
    return allocation_counter::count(
        [this] { rtl::write_error_report(106, code_address(0x401000), false, frames[0].frame()); });
  }

  ReportState state;
  // The fake allocates nothing itself, so it can stand under the count.
  fake_os::FakeOs os;
  fake_os::Installed installed{os};
  Frame frames[20];
};

// Kept in volatile storage, so the compiler cannot leave the allocations out.
void* volatile allocated;
int* volatile created;

TEST_F(ReportAllocationTest, CounterSeesAllocations) {
  const allocation_counter::Counts counts = allocation_counter::count([] {
    allocated = std::malloc(16);
    created = new int(1);
  });
  std::free(allocated);
  delete created;
  EXPECT_EQ(counts.heap, 2);  // operator new allocates through malloc
  EXPECT_EQ(counts.news, 1);
}

TEST_F(ReportAllocationTest, ReportWithFakeLineTableAllocatesNothing) {
  FakeLineTable table;
  table.routine = "_ZN7program4mainEv";
  table.source = "/work/main/app/main.cc";
  table.line = 10;
  table.only_pc = 0x400FFF;
  const allocation_counter::Counts counts = write_counted();
  EXPECT_EQ(counts.heap, 0);
  EXPECT_EQ(counts.news, 0);
  // A report of 1 + 1 + 9 + 1 lines was written (the walk stops at 9 on a
  // console), the second with the source position.
  const std::string report = os.written(1);
  EXPECT_EQ(report.substr(0, 22), "Runtime error 106 at $");
  EXPECT_NE(report.find("  main,  line 10 of main.cc\r\n"), std::string::npos);
  EXPECT_EQ(table.calls, 10);
}

// The real lookup opens and reads the program file at its first use, which
// is inside the report.
#if !defined(_WIN32)
TEST_F(ReportAllocationTest, ReportWithRealLineTableAllocatesNothing) {
  rtl::close_line_info();
  const allocation_counter::Counts counts = write_counted();
  EXPECT_EQ(counts.heap, 0);
  EXPECT_EQ(counts.news, 0);
  EXPECT_EQ(os.written(1).substr(0, 22), "Runtime error 106 at $");
}
#else
// libbacktrace has no mmap on Windows and reads the program file into the
// heap at the first lookup; the lookups after it, and everything of the
// report around them, allocate nothing.
TEST_F(ReportAllocationTest, RealLineTableAllocatesOnlyWhenItReadsTheFile) {
  rtl::close_line_info();
  const allocation_counter::Counts first = write_counted();
  RecordProperty("first_lookup_heap_allocations", first.heap);
  EXPECT_GT(first.heap, 0);
  EXPECT_EQ(first.news, 0);
  EXPECT_EQ(os.written(1).substr(0, 22), "Runtime error 106 at $");
  const std::size_t before = os.written(1).size();
  const allocation_counter::Counts second = write_counted();
  EXPECT_EQ(second.heap, 0);
  EXPECT_EQ(second.news, 0);
  EXPECT_EQ(os.written(1).substr(before, 22), "Runtime error 106 at $");
}
#endif

}  // namespace
}  // namespace report_test
