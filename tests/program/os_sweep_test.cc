// Every operating-system call of a run, made to go wrong in turn, as
// SQLite's test harness does: the program's routine runs in process over the
// fake, once for each read, write and device test that a run without faults
// makes, with that one call failing, falling short or interrupted.  Each run
// must end with the exit status that the failed call calls for, keep
// everything written before the call, and never crash.  The routine ends the
// process, so each run is a forked child, and the fake lives in memory that
// the child shares.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "arch/outermost_call.h"
#include "program/program.h"
#include "system/fault_handler.h"
#include "tests/support/fake_os.h"

namespace {

using fake_os::FakeOs;
using fake_os::FaultPlan;
using fake_os::Kind;

const std::string kTenNumbers = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n\r\n";
const std::string kAbc = "abc\r\n";
const std::string kPromptLine = "Dammi 10 numeri interi:  \r\n";
const std::string kResultLine = "La somma dei 10 numeri e':  55\r\n";

// A failed read's errno, EIO, which the mapping passes on: run-time error 5.
constexpr int kFailedRead = 5;
// An output stream that could not write out all it held.
constexpr int kFailedWrite = 101;

// A kind of run, and what its run without faults does, worked out from how
// the program behaves.
struct Setting {
  const char* name;
  std::string input;
  std::string program_output;  // what it writes, its report aside
  std::size_t read_size;       // bytes a read delivers at most; 0 for all it asks
  int status;                  // the exit status
  int reads;
  int writes;
  int writes_in_main;  // the writes made before the exit sequence
  int device_tests;
  bool terminal;  // the standard handles are character devices
};

const Setting kSettings[] = {
    // Both lines wait in OUTPUT's 256-byte buffer for the exit sequence's
    // write-out; one read takes the whole input, and the last line end
    // reads no further.  Start-up tests standard output and standard error,
    // once each.
    {.name = "ten numbers, on files",
     .input = kTenNumbers,
     .program_output = kPromptLine + kResultLine,
     .read_size = 0,
     .status = 0,
     .reads = 1,
     .writes = 1,
     .writes_in_main = 0,
     .device_tests = 2,
     .terminal = false},
    // Each line leaves at its line end; the 33 bytes come in reads of 4.
    {.name = "ten numbers, at a terminal",
     .input = kTenNumbers,
     .program_output = kPromptLine + kResultLine,
     .read_size = 4,
     .status = 0,
     .reads = 9,
     .writes = 2,
     .writes_in_main = 2,
     .device_tests = 2,
     .terminal = true},
    // The first read holds the whole invalid token: error 106.  The exit
    // sequence writes out OUTPUT (the prompt), then STDOUT (the report); the
    // report's frame walk tests its handle once more.
    {.name = "abc, on files",
     .input = kAbc,
     .program_output = kPromptLine,
     .read_size = 0,
     .status = 106,
     .reads = 1,
     .writes = 2,
     .writes_in_main = 0,
     .device_tests = 3,
     .terminal = false},
    // The prompt leaves in main, then each of the report's four lines at its
    // line end.
    {.name = "abc, at a terminal",
     .input = kAbc,
     .program_output = kPromptLine,
     .read_size = 4,
     .status = 106,
     .reads = 1,
     .writes = 5,
     .writes_in_main = 1,
     .device_tests = 3,
     .terminal = true},
};

enum class Fault {
  kFail,       // the call fails with EIO
  kFallShort,  // a write moves half its bytes, and every write after it nothing
  kShortOnce,  // the call moves half the bytes it would; the layer goes on
  kInterrupt,  // a signal interrupts the call once; the layer retries it
};

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::kRead:
      return "read";
    case Kind::kWrite:
      return "write";
    case Kind::kDeviceTest:
      break;
  }
  return "device test";
}

const char* name_of(Fault fault) {
  switch (fault) {
    case Fault::kFail:
      return "fails";
    case Fault::kFallShort:
      return "falls short";
    case Fault::kShortOnce:
      return "is short once";
    case Fault::kInterrupt:
      break;
  }
  return "is interrupted";
}

// The exit status when call `index` of its kind meets the fault.
int expected_status(const Setting& s, Kind kind, Fault fault, int index) {
  if (fault == Fault::kShortOnce || fault == Fault::kInterrupt) {
    return s.status;  // the layer goes on: nothing changes
  }
  switch (kind) {
    case Kind::kRead:
      // Every read is one of main's reads, whose I/O check then fires.
      return kFailedRead;
    case Kind::kDeviceTest:
      // The handle counts as no device: its lines leave later, no fewer.
      return s.status;
    case Kind::kWrite:
      break;
  }
  // A write in main fails the I/O check after it; one of the exit
  // sequence's write-outs only turns a status of 0 into 101.
  if (index <= s.writes_in_main || s.status == 0) {
    return kFailedWrite;
  }
  return s.status;
}

FaultPlan plan_for(Fault fault, int index) {
  switch (fault) {
    case Fault::kFail:
      return {.fail_at = index, .error = EIO};
    case Fault::kFallShort:
      return {.short_at = index, .stall_from = index + 1};
    case Fault::kShortOnce:
      return {.short_at = index};
    case Fault::kInterrupt:
      break;
  }
  return {.interrupt_at = index};
}

// What a run left in the shared fake, copied out.
struct RunRecord {
  int status = -1000;  // the exit status, or minus the signal that ended the child
  std::string output;
  std::vector<fake_os::Call> log;
  int read_calls = 0;
  int write_calls = 0;
  int fstat_calls = 0;
  fake_os::PlanProgress progress;  // of the kind that had a fault
};

fake_os::PlanProgress& progress_of(FakeOs& os, Kind kind) {
  switch (kind) {
    case Kind::kRead:
      return os.reads;
    case Kind::kWrite:
      return os.writes;
    case Kind::kDeviceTest:
      break;
  }
  return os.device_tests;
}

FaultPlan& plan_of(FakeOs& os, Kind kind) {
  switch (kind) {
    case Kind::kRead:
      return os.read_plan;
    case Kind::kWrite:
      return os.write_plan;
    case Kind::kDeviceTest:
      break;
  }
  return os.device_plan;
}

// The fake in an anonymous mapping that a forked child shares.
class SharedFake {
 public:
  SharedFake() {
    void* const memory =
        mmap(nullptr, sizeof(FakeOs), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
      os_ = new (memory) FakeOs;
    }
  }
  ~SharedFake() {
    if (os_ != nullptr) {
      munmap(os_, sizeof(FakeOs));
    }
  }
  SharedFake(const SharedFake&) = delete;
  SharedFake& operator=(const SharedFake&) = delete;

  FakeOs* get() const { return os_; }

 private:
  FakeOs* os_ = nullptr;
};

// Runs the routine in a child, as the process entry calls it, over `os`
// set up for the setting with `plan` for the calls of `kind`.
RunRecord run(FakeOs& os, const Setting& s, Kind kind, const FaultPlan& plan) {
  os.clear();
  os.set_input(s.input);
  for (int fd = 0; fd <= 2; ++fd) {
    os.set_device(fd, s.terminal);
  }
  plan_of(os, kind) = plan;
  os.read_plan.max_bytes = s.read_size;

  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);  // a run that hangs ends by the signal, and fails its case
    const fake_os::Installed installed{os};
    rtl::install_fault_handler(nullptr);
    rtl_call_outermost(program::main);
  }
  RunRecord r;
  int wait_status = 0;
  if (pid < 0 || waitpid(pid, &wait_status, 0) != pid) {
    ADD_FAILURE() << "cannot run the child";
    return r;
  }
  r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
  r.output.assign(os.output, os.output_size);
  r.log.assign(os.log, os.log + os.log_size);
  r.read_calls = os.read_calls;
  r.write_calls = os.write_calls;
  r.fstat_calls = os.fstat_calls;
  r.progress = progress_of(os, kind);
  EXPECT_EQ(os.calls_lost + os.output_lost, 0U);
  return r;
}

// The output cut into what the program wrote and what its report did: the
// report's lines are the one that begins "Runtime error ", the backtrace
// lines that begin with two blanks, and the empty line.  A piece cut short
// at the end is the program's when its text goes on so.
struct Parts {
  std::string program;
  std::string report;
};

Parts parts_of(std::string_view output, std::string_view program_text) {
  Parts parts;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    const std::string_view piece = output.substr(0, end == std::string_view::npos ? end : end + 2);
    bool program = false;
    if (end == std::string_view::npos) {
      program = program_text.substr(std::min(parts.program.size(), program_text.size()))
                    .starts_with(piece);
    } else {
      program = !piece.starts_with("Runtime error ") && !piece.starts_with("  ") && piece != "\r\n";
    }
    (program ? parts.program : parts.report) += piece;
    output.remove_prefix(piece.size());
  }
  return parts;
}

// The whole report of an error that one of main's I/O checks raised.
bool is_main_report(const std::string& report, int status) {
  const std::string hex = "\\$[0-9A-F]{" + std::to_string(2 * sizeof(void*)) + "}";
  const std::regex shape("Runtime error " + std::to_string(status) + " at " + hex + "\r\n  " + hex +
                         "  main,  line (6|10|16|17) of main\\.cc\r\n  " + hex + "\r\n\r\n");
  return std::regex_match(report, shape);
}

// True when one of the two is a prefix of the other.
bool agree(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

// True when the plan fired the fault, and nothing else.
bool fired(Fault fault, const fake_os::PlanProgress& p) {
  switch (fault) {
    case Fault::kFail:
      return p.failures == 1 && p.faults() == 1;
    case Fault::kFallShort:
      return p.shortened == 1 && p.stalls >= 1 && p.faults() == 1 + p.stalls;
    case Fault::kShortOnce:
      return p.shortened == 1 && p.faults() == 1;
    case Fault::kInterrupt:
      break;
  }
  return p.interruptions == 1 && p.faults() == 1;
}

// Where in the log the call numbered `index` (from 1) of its kind stands.
std::size_t position_of(const std::vector<fake_os::Call>& log, Kind kind, int index) {
  int seen = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].kind == kind && ++seen == index) {
      return i;
    }
  }
  return log.size();
}

TEST(EveryOsCall, FailingOrShortOrInterruptedEndsRightAndKeepsWhatWasWritten) {
  const SharedFake shared;
  ASSERT_NE(shared.get(), nullptr);
  FakeOs& os = *shared.get();
  const struct {
    Kind kind;
    std::vector<Fault> faults;
  } kinds[] = {
      {Kind::kRead, {Fault::kFail, Fault::kShortOnce, Fault::kInterrupt}},
      {Kind::kWrite, {Fault::kFail, Fault::kFallShort, Fault::kShortOnce, Fault::kInterrupt}},
      {Kind::kDeviceTest, {Fault::kFail}},
  };
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    // The run without a fault, against what the program should do.
    const RunRecord clean = run(os, s, Kind::kRead, FaultPlan{});
    ASSERT_EQ(clean.status, s.status);
    const Parts clean_parts = parts_of(clean.output, s.program_output);
    ASSERT_EQ(clean_parts.program, s.program_output);
    if (s.status == 0) {
      ASSERT_EQ(clean_parts.report, "");
    } else {
      ASSERT_TRUE(is_main_report(clean_parts.report, s.status)) << clean_parts.report;
    }
    ASSERT_EQ(clean.read_calls, s.reads);
    ASSERT_EQ(clean.write_calls, s.writes);
    ASSERT_EQ(clean.fstat_calls, s.device_tests);

    for (const auto& k : kinds) {
      const int calls = k.kind == Kind::kRead    ? clean.read_calls
                        : k.kind == Kind::kWrite ? clean.write_calls
                                                 : clean.fstat_calls;
      for (int index = 1; index <= calls; ++index) {
        for (const Fault fault : k.faults) {
          SCOPED_TRACE(std::string(name_of(k.kind)) + " " + std::to_string(index) + " " +
                       name_of(fault));
          const RunRecord r = run(os, s, k.kind, plan_for(fault, index));
          const int status = expected_status(s, k.kind, fault, index);
          EXPECT_EQ(r.status, status);
          EXPECT_TRUE(fired(fault, r.progress)) << "the fault did not fire";

          // Everything written before the call is there, unchanged.
          const std::size_t before =
              clean.log[position_of(clean.log, k.kind, index)].written_before;
          EXPECT_EQ(r.output.substr(0, before), clean.output.substr(0, before));

          const Parts parts = parts_of(r.output, s.program_output);
          if (fault == Fault::kShortOnce || fault == Fault::kInterrupt) {
            EXPECT_EQ(r.output, clean.output);
          } else if (k.kind == Kind::kDeviceTest) {
            // Lines may leave in another order, but none is lost.
            EXPECT_EQ(parts.program, clean_parts.program);
            EXPECT_EQ(parts.report, clean_parts.report);
          } else {
            EXPECT_TRUE(std::string_view(s.program_output).starts_with(parts.program))
                << testing::PrintToString(r.output);
            const bool report_whole =
                fault == Fault::kFail && (k.kind == Kind::kRead || index <= s.writes_in_main);
            if (report_whole) {
              EXPECT_TRUE(is_main_report(parts.report, status)) << testing::PrintToString(r.output);
            } else if (!parts.report.empty()) {
              EXPECT_TRUE(agree(parts.report, "Runtime error " + std::to_string(status) + " at $"))
                  << testing::PrintToString(r.output);
            }
          }
        }
      }
    }
  }
}

}  // namespace
