// Memory-fault signals (SIGSEGV, SIGBUS) sent to the running program from
// outside.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "live_run.h"
#include "report_check.h"
#include "run_program.h"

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

struct OneFaultCase {
  Moment moment;
  int signal;
};

void PrintTo(const OneFaultCase& c, std::ostream* os) {
  *os << c.moment.name << " " << strsignal(c.signal);
}

class FaultFromOutside : public testing::TestWithParam<OneFaultCase> {};

// A fault sent before the program ends is run-time error 216 at the place
// where it arrived, inside the read that waits; the walk climbs from there
// through the reading routines to main's line on every target, whatever the
// C library left in the frame register.  Each way of sending marks the
// signal as sent from outside in its own way.
TEST_P(FaultFromOutside, IsRunTimeError216WhereItArrived) {
  const OneFaultCase& c = GetParam();
  for (Sender sender : {Sender::kKill, Sender::kSigqueue, Sender::kTgkill}) {
    SCOPED_TRACE(name_of(sender));
    LiveOptions options;
    options.input = c.moment.input;
    LiveRun run(options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waits_in_read());
    EXPECT_TRUE(run.send(c.signal, sender));
    expect_one_report(run.finish(), c.moment);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FaultFromOutside,
    testing::Values(OneFaultCase{kFirstNumber, SIGSEGV}, OneFaultCase{kFirstNumber, SIGBUS},
                    OneFaultCase{kFinalEnter, SIGSEGV}, OneFaultCase{kFinalEnter, SIGBUS}),
    [](const testing::TestParamInfo<OneFaultCase>& p) {
      return std::string(p.param.moment.name) + (p.param.signal == SIGSEGV ? "Segv" : "Bus");
    });

}  // namespace
}  // namespace e2e
