// What Wine does of its own, shown by the probe (probe.cc), a console
// program of kernel32 alone, with neither the run-time library nor the C
// library's start-up: where it does what the program does, the program
// does Wine's bidding.  docs/wine.md rests on these and on the program's
// own cases beside them (named with each).
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "run_program.h"
#include "terminal.h"
#include "wine_console.h"

namespace e2e {
namespace {

const std::string kProbeWaits = on_screen("probe: waits\r\n");

// The probe at a terminal, at its first read, in Wine's console.
void probe_waiting(Terminal& t) {
  ASSERT_TRUE(t.started());
  ASSERT_EQ(shown_once_it_holds(t, kProbeWaits.size()), kProbeWaits);
  ASSERT_TRUE(t.leaves_canonical_input());
}

// GenerateConsoleCtrlEvent sends Ctrl-C to the console's processes, whose
// handler then runs on a thread of its own while the probe sleeps, but
// fails for Ctrl-Break with ERROR_INVALID_HANDLE:
// Wine cannot produce Ctrl-Break, so the program's answer to it is shown by
// handing its handler the event as a console would
// (ConsoleEvent.CtrlCAndCtrlBreakEndTheRunAsWindowsDoes).
TEST(WineConsole, SendsCtrlCButNotCtrlBreak) {
  Terminal t({}, SOMMA_PROBE_PATH, false, {"ctrl-handler", "event=1", "event=0", "sleep=5000"});
  ASSERT_TRUE(t.started());
  EXPECT_EQ(t.finish(), 0xC000013A & 255);
  EXPECT_EQ(plain(t.screen()), on_screen("probe: sent 1, result 0, error 6\r\n"
                                         "probe: sent 0, result 1, error 0\r\n"
                                         "probe: event 0\r\n"));
}

// Without a control handler of its own, a process that Ctrl-C reaches
// under Wine ends with 0 and nothing more written, where Windows's default
// ends it with STATUS_CONTROL_C_EXIT.  So does the program when Ctrl-C
// comes before its entry has installed its handler: typed 0.1 s after the
// start at the 64-bit console, 8 runs of 10 ended so (the other 2 with 101,
// nothing written), and the probe, which installs its handler first thing,
// 10 of 10.  Once the handler is in, the program ends as Windows ends it
// (WindowsTerminal.CtrlCEndsTheRunWithStatusControlCExit).
TEST(WineConsole, CtrlCWithoutAHandlerEndsTheRunWithZero) {
  Terminal t({}, SOMMA_PROBE_PATH, false, {"wait"});
  probe_waiting(t);
  t.type("\x03");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_EQ(plain(t.screen()), kProbeWaits);
}

RunResult run_probe(const std::vector<std::string>& args) {
  RunOptions options;
  options.program = SOMMA_PROBE_PATH;
  options.args = args;
  return run_program(options);
}

// An unhandled-exception filter that faults itself ends the process at
// once, with the access violation's status under the 32-bit loader (0xC0000005,
// 5 to the shell) and with 0, a made-up success, under the 64-bit one: what
// the program's own filter did when a fault of the program's data reached
// its state.  The program's filter now keeps its state where no such fault
// reaches (DataPageFault).
TEST(WineExceptions, AFilterThatFaultsEndsTheProcessWithWinesStatus) {
  const RunResult r = run_probe({"faulting-filter", "raise=C0000005"});
#if defined(E2E_UNDER_WINE64)
  EXPECT_EQ(r.status, 0);
#else
  EXPECT_EQ(r.status, 0xC0000005 & 255);
#endif
  EXPECT_EQ(r.output, "");
}

// An exception that no filter takes goes to Wine's debugger, which writes
// its backtrace and the process's modules into the program's standard
// output, and the process ends with the exception's low 8 bits, or now and
// then with 0 (under the 32-bit loader 3 runs of 40, under the 64-bit one
// none of 40).  The program keeps its filter to the process exit
// (ExceptionAfterTheWithdrawal.EndsWithTheRunsOwnStatus).
// The error mode that keeps Windows's own error box away
// (SEM_NOGPFAULTERRORBOX) does not keep Wine's debugger away.
TEST(WineExceptions, AnExceptionNoFilterTakesGoesToWinesDebugger) {
  for (const char* mode : {"", "no-fault-box"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"raise=80000003"};
    if (*mode != '\0') {
      args.insert(args.begin(), mode);
    }
    const RunResult r = run_probe(args);
    EXPECT_TRUE(r.status == 3 || r.status == 0) << r.status;
    EXPECT_NE(r.output.find("Modules:"), std::string::npos) << r.output;
    EXPECT_NE(r.errors.find("starting debugger"), std::string::npos) << r.errors;
  }
}

// The probe's own filter takes every exception as the program's does.
TEST(WineExceptions, AFilterSeesTheExceptionRaised) {
  const RunResult r = run_probe({"filter", "raise=C0000094"});
  EXPECT_EQ(r.status, 217);
  EXPECT_EQ(r.output, "probe: exception C0000094\r\n");
}

}  // namespace
}  // namespace e2e
