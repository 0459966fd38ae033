// Memory-fault signals (SIGSEGV, SIGBUS) sent to the running program from
// outside, one, a few while its exit write waits, and a flood; and faults
// the program raises itself while it ends.  The first error's status and
// one whole report, every byte written once, in order, however many come.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "live_run.h"
#include "not_shown.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"

namespace e2e {
namespace {

const std::string kTenNumbers = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";

// Where the program waits when the signal comes, and what it has written
// into its output stream's buffer by then.
struct Moment {
  const char* name;
  std::string input;
  std::string written_before;
  int line;  // the step of main that waits
};

const Moment kFirstNumber = {"FirstNumber", "", kPromptLine, 10};
const Moment kFinalEnter = {"FinalEnter", kTenNumbers, kPromptLine + result_line(55), 17};

// Expects the output of a run that one fault sent while main waited at
// `moment` has ended: what main wrote and exactly one report, of the fault
// at the place where the signal found the program.
void expect_one_report(const RunResult& r, const Moment& moment) {
  EXPECT_EQ(r.status, 216);
  EXPECT_EQ(r.errors, "");
  // A report longer than its stream's buffer leaves its full blocks first.
  const std::string report = report_around(r.output, moment.written_before);
  ASSERT_FALSE(report.empty());
  expect_fault_report(report, moment.line, SOMMA_PATH);
}

// How a test sends more than one signal: kill, as a user does, unless an
// emulator runs the program.  A signal sent to the emulator's process while
// its thread that runs the program still holds the last one goes to
// another of its threads, which qemu-user does not survive; so there they
// go to that thread itself.
Sender sender_of_many() {
  const bool emulated = command_line(SOMMA_PATH, {}).front() != SOMMA_PATH;
  return emulated ? Sender::kTgkill : Sender::kKill;
}

struct OneFaultCase {
  Moment moment;
  int signal;
  // The program started with SIGSEGV and SIGBUS blocked, as a parent that
  // blocks them may start it: the start-up unblocks them.
  bool blocked_at_start = false;
};

void PrintTo(const OneFaultCase& c, std::ostream* os) {
  *os << c.moment.name << " " << strsignal(c.signal)
      << (c.blocked_at_start ? ", blocked at the start" : "");
}

class FaultFromOutside : public testing::TestWithParam<OneFaultCase> {};

// A fault sent before the program ends is run-time error 216 at the place
// where it arrived, inside the read that waits; the walk climbs from there
// through the reading routines to main's line on every target, whatever the
// C library left in the frame register.  Each way of sending marks the
// signal as sent from outside in its own way.
TEST_P(FaultFromOutside, IsRunTimeError216WhereItArrived) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  const OneFaultCase& c = GetParam();
  for (Sender sender : {Sender::kKill, Sender::kSigqueue, Sender::kTgkill}) {
    SCOPED_TRACE(name_of(sender));
    LiveOptions options;
    options.input = c.moment.input;
    options.faults_blocked_at_start = c.blocked_at_start;
    LiveRun run(options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waits_in_read());
    EXPECT_TRUE(run.send(c.signal, sender));
    expect_one_report(run.finish(), c.moment);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, FaultFromOutside,
                         testing::Values(OneFaultCase{kFirstNumber, SIGSEGV},
                                         OneFaultCase{kFirstNumber, SIGBUS},
                                         OneFaultCase{kFinalEnter, SIGSEGV},
                                         OneFaultCase{kFinalEnter, SIGBUS},
                                         OneFaultCase{kFirstNumber, SIGSEGV, true},
                                         OneFaultCase{kFirstNumber, SIGBUS, true}),
                         [](const testing::TestParamInfo<OneFaultCase>& p) {
                           return std::string(p.param.moment.name) +
                                  (p.param.signal == SIGSEGV ? "Segv" : "Bus") +
                                  (p.param.blocked_at_start ? "BlockedAtStart" : "");
                         });

// The first fault starts the exit sequence, whose first write then waits on
// a full pipe; each fault sent while it waits interrupts it and changes
// nothing: the write goes on where it was, and once the pipe is drained the
// output is main's bytes and the one report, each byte once.
TEST(FaultsWhileTheExitWriteWaits, ChangeNothing) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  for (const Moment& moment : {kFirstNumber, kFinalEnter}) {
    SCOPED_TRACE(moment.name);
    LiveOptions options;
    options.input = moment.input;
    options.fill_output_pipe = true;
    LiveRun run(options);
    ASSERT_TRUE(run.started());
    ASSERT_GT(run.filler_size(), 0u);
    ASSERT_TRUE(run.waits_in_read());
    EXPECT_TRUE(run.send(SIGSEGV, sender_of_many()));
    for (int signal : {SIGSEGV, SIGBUS, SIGSEGV}) {
      ASSERT_TRUE(run.waits_in_write());
      EXPECT_TRUE(run.send(signal, sender_of_many()));
    }
    ASSERT_TRUE(run.waits_in_write());
    expect_one_report(run.finish(), moment);
  }
}

// A normal run ends the same way: faults sent while its exit write waits
// leave its status 0 and its two lines.
TEST(FaultsWhileTheExitWriteWaits, LeaveANormalEndAsItIs) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  LiveOptions options;
  options.input = kTenNumbers + "\n";
  options.fill_output_pipe = true;
  LiveRun run(options);
  ASSERT_TRUE(run.started());
  for (int signal : {SIGSEGV, SIGBUS, SIGSEGV}) {
    ASSERT_TRUE(run.waits_in_write());
    EXPECT_TRUE(run.send(signal, sender_of_many()));
  }
  ASSERT_TRUE(run.waits_in_write());
  const RunResult r = run.finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, kPromptLine + result_line(55));
}

struct FloodCase {
  const char* name;
  std::vector<int> signals;  // sent in turn
  // Each sent once the one before has been taken, so that none merges
  // with another that is still pending: every one reaches the program,
  // for as long as it runs.  Otherwise sent as fast as the system takes
  // them.
  bool paced;
  // The flood sent while the exit write waits on a full pipe, after the
  // first signal has ended the program: each of the thousand comes while
  // it ends.
  bool while_the_exit_write_waits;
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class FloodOfFaults : public testing::TestWithParam<FloodCase> {};

// Sends the case's thousand signals to a run waiting for its first number
// (after one that starts its end first, where the case asks); how it ended.
RunResult flood(const FloodCase& c, LiveOptions options) {
  const Sender sender = sender_of_many();
  options.fill_output_pipe = c.while_the_exit_write_waits;
  LiveRun run(options);
  EXPECT_TRUE(run.started());
  EXPECT_TRUE(run.waits_in_read());
  if (c.while_the_exit_write_waits) {
    EXPECT_TRUE(run.send(SIGSEGV, sender));
    EXPECT_TRUE(run.waits_in_write());
  }
  int sent = 0;
  for (int i = 0; i < 1000; ++i) {
    const int signal = c.signals[static_cast<std::size_t>(i) % c.signals.size()];
    // The program that has ended is not reaped yet, so each one is taken.
    sent += run.send(signal, sender) ? 1 : 0;
    if (c.paced && !run.has_taken(signal)) {
      break;
    }
  }
  EXPECT_EQ(sent, 1000);
  return run.finish();
}

// Killed by the signal with nothing written: the death of the emulator
// that runs the program, or of a program that does not take the signal.
bool died_of_it(const RunResult& r) { return r.status == -SIGSEGV && r.output.empty(); }

// The probe's runs: the emulator is seen to die of such a flood in one of
// them when it does in about a third of all runs (kEmulatorLosesSignalFloods).
constexpr int kProbeRuns = 30;

// A thousand faults: the first ends the program; the rest, arriving while
// it ends, change nothing, however they nest.  Under an emulator that dies
// of the flood with the program, the probe (the faulty copy with a handler
// that only returns in the fault handler's place, under the same flood
// with nothing to end it) shows whose death it is: the case skips only
// when the probe dies too.
TEST_P(FloodOfFaults, EndsWithOneReport) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  const FloodCase& c = GetParam();
  const RunResult r = flood(c, LiveOptions{});
  const bool emulated = command_line(SOMMA_PATH, {}).front() != SOMMA_PATH;
  if (emulated && died_of_it(r)) {
    FloodCase probe = c;
    probe.while_the_exit_write_waits = false;
    LiveOptions options;
    options.program = SOMMA_FAULTY_PATH;
    options.env = {"SOMMA_TEST_FAULTS_IGNORED=1"};
    for (int i = 1; i <= kProbeRuns; ++i) {
      const RunResult p = flood(probe, options);
      if (died_of_it(p)) {
        GTEST_SKIP() << not_shown(kEmulatorLosesSignalFloods) << "; here the program died of "
                     << "the flood, and so did a probe whose handler only returns, in run " << i
                     << " of " << kProbeRuns;
      }
      ASSERT_EQ(p.status, 0) << "the probe ended otherwise: " << testing::PrintToString(p.output);
    }
    FAIL() << "the program died of the flood; a probe whose handler only returns survived it "
           << kProbeRuns << " times of " << kProbeRuns;
  }
  expect_one_report(r, kFirstNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FloodOfFaults,
    testing::Values(FloodCase{"Segv", {SIGSEGV}, true, false},
                    FloodCase{"SegvAndBus", {SIGSEGV, SIGBUS}, true, false},
                    FloodCase{"SegvAndBusAtOnce", {SIGSEGV, SIGBUS}, false, false},
                    FloodCase{"WhileTheExitWriteWaits", {SIGSEGV, SIGBUS}, true, true}),
    [](const testing::TestParamInfo<FloodCase>& p) { return std::string(p.param.name); });

// The faulty copy, with its faults as `setting` asks, on a malformed first
// number: error 106 starts the exit sequence, whose write-out faults.
RunResult run_faulting_writes(const std::vector<std::string>& settings) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = settings;
  options.input = "abc\n";
  return run_program(options);
}

// A fault the program raises itself while it ends (here at the entry of the
// write-out of the prompt after error 106) starts the exit sequence again:
// the prompt, which that write held and never handed over, is dropped; the
// first report follows, then a whole report of the new fault, whose status
// it is.
TEST(FaultRaisedWhileEnding, StartsTheExitSequenceAgain) {
  const RunResult r = run_faulting_writes({"SOMMA_TEST_WRITE_FAULT_AT=1"});
  EXPECT_EQ(r.status, 216);
  const std::size_t first_end = r.output.find("\r\n\r\n");
  ASSERT_NE(first_end, std::string::npos) << testing::PrintToString(r.output);
  const std::string_view all(r.output);
  expect_main_report(all.substr(0, first_end + 4), 106, 10, SOMMA_FAULTY_PATH);
  // The second report's walk climbs from the faulting write through the
  // exit sequence to main, whose line is that of the first error.
  const FaultReport fault = expect_fault_report(all.substr(first_end + 4), 10, SOMMA_FAULTY_PATH);
  EXPECT_TRUE(symbol(SOMMA_FAULTY_PATH, kFaultingWrite).holds(fault.fault_address))
      << std::hex << fault.fault_address;
}

// When every write faults, each exit sequence faults again and starts the
// next inside it, on the handler's own stack.  At the bound on their
// nesting the process ends at once, with the status in force, nothing more
// written, instead of running past the stack's end.
TEST(FaultRaisedWhileEnding, EndsAtItsBoundWithTheStatusInForce) {
  const RunResult r =
      run_faulting_writes({"SOMMA_TEST_WRITE_FAULT_AT=1", "SOMMA_TEST_WRITE_FAULT_AFTER=1"});
  EXPECT_EQ(r.status, 216);
  EXPECT_EQ(r.output, "");
}

}  // namespace
}  // namespace e2e
