// Runs of the program under the debugger (gdb-multiarch), natively or
// through the emulator's gdb stub: a driver script inside gdb
// (every_instruction.py) starts the program once for each run of a plan,
// stops it at an instruction and sends it a signal from outside there, and
// notes what it saw; the tests judge it.  Many runs share one debugger,
// and the runs of a long plan go to several debuggers side by side.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// A variable of the program, read at each stop: unsigned, of its size.
struct Variable {
  std::string name;
  std::uintptr_t address = 0;
  std::size_t size = 0;
};

// What every run of a plan shares.
struct GdbSetup {
  std::string input;  // standard input's path: a file or a directory
  // The driver knows two by name: "ending", not 0 once the program has
  // begun to end (where a discovery stops), and "inoutres", the I/O result
  // that waits for its check (what a pending stop and a trace wait for).
  std::vector<Variable> reads;
  // Addresses whose first execution each run notes by name ("main": the
  // program's routine has begun; "handler": the fault handler is
  // installed).
  std::vector<std::pair<std::string, std::uintptr_t>> marks;
  // main's call sites: each run notes the last one executed before its stop.
  std::vector<std::uintptr_t> sites;
};

// Where a run is at an instruction's first execution (or, for a stop while
// an I/O error is pending, at that execution): the program is the same at
// every start, so a run that stops there is at the same moment.
struct Moment {
  bool main_entered = false;
  bool handler_ready = false;
  std::uintptr_t site = 0;  // the last of main's call sites executed, or 0
  // The variables, by name.
  std::map<std::string, unsigned long long> values;
};

enum class When {
  kFirst,    // the first time the instruction runs
  kPending,  // the first time it runs while an I/O error waits for its check
};

struct Stop {
  std::uintptr_t address = 0;
  When when = When::kFirst;
};

// What a run with a stop showed.
struct StopResult {
  bool reached = false;  // false: the instruction never ran (as `when` asks)
  bool killed = false;   // the run did not end in time, and was killed
  // The exit status, or minus the signal that ended the program.
  int status = 0;
  std::string output;  // what the program wrote (its standard output a file)
  std::string errors;
};

// Runs each stop in a fresh start of the program, `debuggers` debuggers
// side by side; the results in the stops' order, empty and a test failure
// when a debugger fails.
std::vector<StopResult> run_stops(const GdbSetup& setup, const std::vector<Stop>& stops,
                                  int debuggers);

// A routine's first execution and the moment it came at.
struct FirstEntry {
  std::uintptr_t address = 0;
  Moment moment;
};

struct Discovery {
  // The routines that ran before the program began to end, each once, in
  // the order of their first entries.
  std::vector<FirstEntry> entries;
  // The entry of a routine (and its number of runs) that came last before
  // an I/O error was pending, when one was.
  std::uintptr_t pending_after = 0;
  int pending_count = 0;
  int status = 0;
};

// One run that notes the first execution of each of `entries` (the
// routines' first instructions) until the program begins to end.
Discovery discover(const GdbSetup& setup, const std::vector<std::uintptr_t>& entries);

// One run that notes the moment of the first execution of each of
// `addresses`; those that never run are not in it.
std::map<std::uintptr_t, Moment> census(const GdbSetup& setup,
                                        const std::vector<std::uintptr_t>& addresses);

// The instructions that run while an I/O error is pending, in the order
// they run, each with its moment, from one run stepped one instruction at
// a time from the `count`-th execution of `address` on, at most `limit`
// steps.
std::vector<std::pair<std::uintptr_t, Moment>> pending_trace(const GdbSetup& setup,
                                                             std::uintptr_t address, int count,
                                                             int limit);

}  // namespace e2e
