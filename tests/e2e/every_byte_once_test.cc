// Every byte once, in order, whatever arrives while a write is under way: a
// memory fault at the entry or at the exit of a write, one sent from
// outside while a terminal holds a write part-way or holds all output, and
// a fault in the middle of the report's own writes.  Bytes that a write
// handed over are never written again; bytes it did not hand over are
// dropped; the report follows, once, and the status is the fault's.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "not_shown.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"
#include "terminal.h"

namespace e2e {
namespace {

const std::string kTenNumbers = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n";
const std::string kTenNumbersTyped = "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r";
// Each line of its own write, as at a terminal, on a pipe.
const char kEachLineItsWrite[] = "SOMMA_TEST_STDOUT_DEVICE=1";

// The bytes of `text` as the program wrote them: a terminal shows each LF
// as CR LF, so each line end the program wrote is CR CR LF on the screen.
std::string as_written(std::string_view screen) {
  std::string text;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen.substr(i, 3) == "\r\r\n") {
      text += "\r\n";
      i += 2;
    } else {
      text += screen[i];
    }
  }
  return text;
}

struct WriteFault {
  const char* name;
  std::vector<std::string> env;
  std::string written_before;  // what reached the output before the report
  int line;                    // main's step that the fault's walk names
};

void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.name; }

class FaultInAWrite : public testing::TestWithParam<WriteFault> {};

// A fault at the entry of a write, before it hands anything over, drops
// that write's bytes; one at its exit, after the kernel has taken them,
// leaves them written once.  Either way the report follows and nothing of
// the program's output comes again after it.
TEST_P(FaultInAWrite, WritesEveryByteOnce) {
  const WriteFault& c = GetParam();
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = c.env;
  options.input = kTenNumbers;
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 216);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.output.substr(0, c.written_before.size()), c.written_before)
      << testing::PrintToString(r.output);
  const FaultReport fault = expect_fault_report(
      std::string_view(r.output).substr(c.written_before.size()), c.line, SOMMA_FAULTY_PATH);
  EXPECT_TRUE(symbol(SOMMA_FAULTY_PATH, kFaultingWrite).holds(fault.fault_address))
      << std::hex << fault.fault_address;
}

const std::string kBothLines = kPromptLine + result_line(55);

INSTANTIATE_TEST_SUITE_P(
    EveryByteOnce, FaultInAWrite,
    testing::Values(
        // On a pipe both lines leave in the exit sequence's one write.
        WriteFault{"EntryOfTheWriteOut", {"SOMMA_TEST_WRITE_FAULT_AT=1"}, "", 18},
        WriteFault{"ExitOfTheWriteOut", {"SOMMA_TEST_WRITE_FAULT_ON_RETURN_AT=1"}, kBothLines, 18},
        WriteFault{
            "EntryOfThePromptsWrite", {kEachLineItsWrite, "SOMMA_TEST_WRITE_FAULT_AT=1"}, "", 6},
        WriteFault{"ExitOfThePromptsWrite",
                   {kEachLineItsWrite, "SOMMA_TEST_WRITE_FAULT_ON_RETURN_AT=1"},
                   kPromptLine,
                   6},
        WriteFault{"EntryOfTheResultsWrite",
                   {kEachLineItsWrite, "SOMMA_TEST_WRITE_FAULT_AT=2"},
                   kPromptLine,
                   16},
        WriteFault{"ExitOfTheResultsWrite",
                   {kEachLineItsWrite, "SOMMA_TEST_WRITE_FAULT_ON_RETURN_AT=2"},
                   kBothLines,
                   16}),
    [](const testing::TestParamInfo<WriteFault>& p) { return std::string(p.param.name); });

// The report's lines, each its own write after the prompt's (write 1): a
// fault at the entry or the exit of the write of its second line (write 3)
// leaves the lines handed over before it, once, and a whole report of the
// new fault after them, never the prompt or the first report again.
TEST(FaultInTheReportsWrites, LeavesWhatWasWrittenOnceThenTheNewReport) {
  RunOptions plain;
  plain.program = SOMMA_FAULTY_PATH;
  plain.env = {kEachLineItsWrite};
  plain.input = "abc\n";
  const RunResult first = run_program(plain);
  ASSERT_EQ(first.status, 106);
  ASSERT_EQ(first.output.substr(0, kPromptLine.size()), kPromptLine);
  const std::string report = first.output.substr(kPromptLine.size());
  expect_main_report(report, 106, 10, SOMMA_FAULTY_PATH);
  const std::size_t first_line_end = report.find("\r\n") + 2;
  const std::size_t second_line_end = report.find("\r\n", first_line_end) + 2;

  struct Case {
    const char* setting;
    std::size_t report_written;  // bytes of the first report handed over
  };
  for (const Case& c : {Case{"SOMMA_TEST_WRITE_FAULT_AT=3", first_line_end},
                        Case{"SOMMA_TEST_WRITE_FAULT_ON_RETURN_AT=3", second_line_end}}) {
    SCOPED_TRACE(c.setting);
    RunOptions options = plain;
    options.env.emplace_back(c.setting);
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, 216);
    const std::string before = kPromptLine + report.substr(0, c.report_written);
    ASSERT_EQ(r.output.substr(0, before.size()), before) << testing::PrintToString(r.output);
    // At a terminal the walk stops after its first lines, short of main,
    // through the nested exit sequence: one report of the fault, whole,
    // and nothing of the program's output or the first report again.
    const std::string_view rest = std::string_view(r.output).substr(before.size());
    EXPECT_EQ(rest.rfind("Runtime error 216 at $", 0), 0u) << testing::PrintToString(rest);
    EXPECT_EQ(rest.find("Runtime error", 1), std::string_view::npos);
    EXPECT_EQ(rest.find(kPromptLine), std::string_view::npos);
    EXPECT_EQ(rest.find("\r\n\r\n"), rest.size() - 4);
  }
}

struct HeldWrite {
  const char* name;
  std::string typed;      // before the write that the terminal holds
  std::string lines;      // the program's lines before that write's
  std::string held_line;  // the line of the write that the terminal holds
  const char* stall;      // which write the terminal holds
  std::size_t taken;      // the bytes of it that the terminal takes first
  int line;               // main's step that waits in that write
};

struct HeldWriteCase {
  HeldWrite held;
  int signal;
};

void PrintTo(const HeldWriteCase& c, std::ostream* os) {
  *os << c.held.name << " " << strsignal(c.signal);
}

class FaultWhileATerminalHoldsAWrite : public testing::TestWithParam<HeldWriteCase> {};

// The terminal takes the first 10 bytes of a line's write and then holds
// the rest, its output stopped; a fault sent then ends the program.  Once
// the output starts again the screen shows the 10 bytes, the
// report, and no byte of that line again.
TEST_P(FaultWhileATerminalHoldsAWrite, ShowsThePartOnceThenTheReport) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  const HeldWrite& h = GetParam().held;
  const std::string taken = std::to_string(h.taken);
  Terminal t({h.stall, "SOMMA_TEST_WRITE_HOLD_AFTER=" + taken}, SOMMA_FAULTY_PATH);
  ASSERT_TRUE(t.started());
  if (!h.typed.empty()) {
    ASSERT_TRUE(t.waits_for_input());
    t.type(h.typed);
  }
  ASSERT_TRUE(t.waits_in_write());
  const std::string shown = on_screen(h.lines + h.held_line.substr(0, h.taken));
  ASSERT_EQ(t.screen_once_it_holds(shown.size()), shown);
  ASSERT_TRUE(t.send(GetParam().signal));
  // The report's first write waits too, until the output starts again.
  ASSERT_TRUE(t.waits_in_write());
  t.restart_output();
  EXPECT_EQ(t.finish(), 216);
  ASSERT_EQ(t.screen().substr(0, shown.size()), shown);
  expect_fault_report(as_written(std::string_view(t.screen()).substr(shown.size())), h.line,
                      SOMMA_FAULTY_PATH);
}

const HeldWrite kPromptHeld = {"Prompt", "", "", kPromptLine, "SOMMA_TEST_WRITE_HOLD_AT=1", 10, 6};
const HeldWrite kResultHeld = {
    "Result", kTenNumbersTyped, kPromptLine, result_line(55), "SOMMA_TEST_WRITE_HOLD_AT=2", 10, 16};

INSTANTIATE_TEST_SUITE_P(
    EveryByteOnce, FaultWhileATerminalHoldsAWrite,
    testing::Values(HeldWriteCase{kPromptHeld, SIGSEGV}, HeldWriteCase{kPromptHeld, SIGBUS},
                    HeldWriteCase{kResultHeld, SIGSEGV}, HeldWriteCase{kResultHeld, SIGBUS}),
    [](const testing::TestParamInfo<HeldWriteCase>& p) {
      return std::string(p.param.held.name) + (p.param.signal == SIGSEGV ? "Segv" : "Bus");
    });

// The user stops the terminal's output (Ctrl-S) and types the ten numbers:
// the result line's write waits with nothing taken.  A fault sent then ends
// the program; once the output starts again the screen shows the prompt
// and the report, and the result line, never handed over, not at all.
TEST(FaultWhileTheTerminalsOutputIsStopped, DropsTheHeldLineAndShowsTheReport) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  for (int signal : {SIGSEGV, SIGBUS}) {
    SCOPED_TRACE(strsignal(signal));
    Terminal t;
    ASSERT_TRUE(t.started());
    const std::string prompt = on_screen(kPromptLine);
    ASSERT_EQ(t.screen_once_it_holds(prompt.size()), prompt);
    ASSERT_TRUE(t.waits_for_input());
    t.type("\x13" + kTenNumbersTyped);
    ASSERT_TRUE(t.waits_in_write());
    ASSERT_TRUE(t.send(signal));
    ASSERT_TRUE(t.waits_in_write());
    EXPECT_EQ(t.screen_now(), prompt);
    t.type("\x11");
    EXPECT_EQ(t.finish(), 216);
    ASSERT_EQ(t.screen().substr(0, prompt.size()), prompt);
    expect_fault_report(as_written(std::string_view(t.screen()).substr(prompt.size())), 16,
                        SOMMA_PATH);
  }
}

}  // namespace
}  // namespace e2e
