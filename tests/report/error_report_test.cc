// The report as the exit sequence writes it: to STDOUT, over the in-memory
// operating-system layer.
#include "report/error_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/backtrace_str.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_os.h"
#include "textio/inoutres.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace report_test {
namespace {

constexpr std::uintptr_t kErrorAddress = 0x4015AE;
constexpr std::uintptr_t kStartUpAddress = 0x40179A;
constexpr int kStdout = 1;

class ErrorReportTest : public ::testing::Test {
 protected:
  // Opens the standard streams, standard output being a console or not, and
  // records an error in a routine whose frame is `main_frame`: the frame of
  // a routine called from the start-up code, with a nil link.
  void set_up(std::uint16_t code, bool console = false) {
    os.set_device(kStdout, console);
    rtl::SYSINITSTDIO();
    error_code = code;
    error_frame = main_frame.frame();
  }

  // Writes the report of the recorded error, at a return address or at the
  // instruction where a fault came.
  void write_report(bool at_instruction = false) {
    rtl::write_error_report(error_code, code_address(kErrorAddress), at_instruction, error_frame);
  }

  std::string report(bool at_instruction = false) {
    write_report(at_instruction);
    rtl::FLUSH(rtl::STDOUT);
    return os.written(kStdout);
  }

  ReportState state;
  fake_os::FakeOs os;
  fake_os::Installed installed{os};
  Frame main_frame{nullptr, code_address(kStartUpAddress)};
  std::uint16_t error_code = 0;
  void* error_frame = nullptr;
};

TEST_F(ErrorReportTest, FirstLineThenErrorAddressThenFramesThenEmptyLine) {
  set_up(106);
  EXPECT_EQ(report(), "Runtime error 106 at $" + plain_line(kErrorAddress).substr(3) + "\r\n" +
                          plain_line(kErrorAddress) + "\r\n" + plain_line(kStartUpAddress) +
                          "\r\n\r\n");
  EXPECT_EQ(rtl::INOUTRES, 0);
  EXPECT_EQ(os.written(2), "");
}

// With a nil base the walk writes nothing: three lines.
TEST_F(ErrorReportTest, ErrorNumberIsShownInFull) {
  for (const std::uint16_t code : {0, 5, 101, 255, 256, 300, 65535}) {
    os.clear();
    set_up(code);
    error_frame = nullptr;
    EXPECT_EQ(report(), "Runtime error " + std::to_string(code) + " at $" +
                            plain_line(kErrorAddress).substr(3) + "\r\n" +
                            plain_line(kErrorAddress) + "\r\n\r\n");
  }
}

// The report has a stream of its own: what the program left in OUTPUT stays
// there, to be written out first by the exit sequence.
TEST_F(ErrorReportTest, GoesToStdoutNotOutput) {
  set_up(106);
  rtl::write_string(rtl::OUTPUT, rtl::literal("Dammi"), 0);
  write_report();
  EXPECT_EQ(rtl::OUTPUT.BUFINDEX, 5);
  EXPECT_EQ(os.written(kStdout), "");
  EXPECT_GT(rtl::STDOUT.BUFINDEX, 0);
  rtl::FLUSH(rtl::OUTPUT);
  rtl::FLUSH(rtl::STDOUT);
  EXPECT_EQ(os.written(kStdout).substr(0, 19), "DammiRuntime error ");
}

TEST_F(ErrorReportTest, OnConsoleEachLineLeavesAtItsLineEnd) {
  set_up(106, /*console=*/true);
  write_report();
  EXPECT_EQ(os.writes_to(kStdout),
            (std::vector<std::string>{
                "Runtime error 106 at $" + plain_line(kErrorAddress).substr(3) + "\r\n",
                plain_line(kErrorAddress) + "\r\n", plain_line(kStartUpAddress) + "\r\n", "\r\n"}));
}

TEST_F(ErrorReportTest, LinesCarryTheSourcePositionsTheTableKnows) {
  FakeLineTable table;
  table.routine = "_ZN7program4mainEv";
  table.source = "/work/main/app/main.cc";
  table.line = 10;
  table.only_pc = kErrorAddress - 1;
  set_up(106);
  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  EXPECT_EQ(report(), "Runtime error 106 at $" + plain_line(kErrorAddress).substr(3) + "\r\n" +
                          plain_line(kErrorAddress) + "  main,  line 10 of main.cc\r\n" +
                          plain_line(kStartUpAddress) + "\r\n\r\n");
  EXPECT_EQ(table.calls, 2);
}

// A fault's address is the instruction where it came, whose line is the one
// that holds it; an error's address is a return address, whose line holds
// the byte before it.  The walk's addresses are return addresses either way.
TEST_F(ErrorReportTest, FaultAddressIsLookedUpItselfAndReturnAddressesByTheByteBefore) {
  struct Case {
    bool at_instruction;
    std::uintptr_t named_pc;  // the one program counter the table names
    bool named;
  };
  for (const Case& c : {Case{true, kErrorAddress, true}, Case{true, kErrorAddress - 1, false},
                        Case{false, kErrorAddress - 1, true}, Case{false, kErrorAddress, false}}) {
    SCOPED_TRACE(testing::Message() << "at an instruction " << c.at_instruction << ", named pc "
                                    << std::hex << c.named_pc);
    os.clear();
    FakeLineTable table;
    table.routine = "_ZN7program4mainEv";
    table.source = "main.cc";
    table.line = 13;
    table.only_pc = c.named_pc;
    set_up(216);
    rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
    EXPECT_EQ(report(c.at_instruction),
              "Runtime error 216 at $" + plain_line(kErrorAddress).substr(3) + "\r\n" +
                  plain_line(kErrorAddress) + (c.named ? "  main,  line 13 of main.cc" : "") +
                  "\r\n" + plain_line(kStartUpAddress) + "\r\n\r\n");
    EXPECT_EQ(table.last_pc, kStartUpAddress - 1);
  }
}

// Nothing can be reported about a report that cannot be written: the first
// failed write-out stops every later write, and the call still returns.
TEST_F(ErrorReportTest, FailedWriteOutStopsTheRestSilently) {
  os.write_plan.fail_at = 1;
  os.write_plan.error = EPIPE;
  set_up(106, /*console=*/true);
  write_report();
  EXPECT_EQ(rtl::INOUTRES, 101);
  EXPECT_EQ(os.write_calls, 1);
}

}  // namespace
}  // namespace report_test
