// A fault plan for the calls of one kind (reads, writes, device tests), and
// the fate it deals each call.  It knows nothing of the calls' signatures or
// of how a platform reports an error, so whatever stands in for the calls of
// an operating-system layer runs them by it: the fake of each platform
// family's layer (fake_os.h, fake_os_posix.cc, fake_os_windows.cc), and the
// faulty copies of the program that the end-to-end tests run
// (tests/e2e/fault_settings.h).  C headers only, since those copies are built
// against the program's C library alone.
#pragma once

#include <errno.h>
#include <stddef.h>

namespace fake_os {

// What happens to the calls of one kind, counted from 1.  An interrupted call
// is not counted: its retry is the same call.
struct FaultPlan {
  int fail_at = 0;          // this call fails with `error`; 0 for none
  bool fail_after = false;  // and so does every call after it
  int error = EIO;
  size_t max_bytes = 0;  // a call moves at most this many bytes; 0 for no limit
  int short_at = 0;      // this call moves half of that, but at least 1 byte; 0 for none
  int interrupt_at = 0;  // this call is first interrupted once; 0 for none
  int stall_from = 0;    // from this call on, a call moves nothing; 0 for none
  // What only a real process takes, in its own code around the system call or
  // from a real terminal: the faulty copies of the program plan them, the
  // fakes never do.
  int fault_at = 0;            // this call makes a memory fault instead; 0 for none
  bool fault_after = false;    // and so does every call after it
  int fault_on_return_at = 0;  // this call moves its bytes, then makes a memory fault; 0 for none
  bool fault_on_return_after = false;  // and so does every call after it
  // This call moves at most hold_after bytes, then holds back the rest, as a
  // terminal whose output is stopped; 0 for none.
  int hold_at = 0;
  size_t hold_after = 0;
};

// Where the calls of one kind stand under their plan, and the faults it
// fired.  A call that max_bytes limits is not a fault: the limit is how the
// calls of that handle behave.
struct PlanProgress {
  int calls = 0;  // calls counted so far
  bool interrupted = false;
  int failures = 0;       // calls that failed
  int interruptions = 0;  // calls that were interrupted
  int shortened = 0;      // calls that short_at cut
  int stalls = 0;         // calls asked for bytes that stall_from let move nothing
  int memory_faults = 0;  // calls that fault_at or fault_on_return_at made fault
  int holds = 0;          // calls that hold_at held back

  int faults() const {
    return failures + interruptions + shortened + stalls + memory_faults + holds;
  }
};

enum class Outcome {
  kMove,       // the call moves at most `bytes` bytes
  kInterrupt,  // the call is interrupted by a signal before it moves anything
  kFail,       // the call fails with `error`
};

// Where a call makes a memory fault in the caller's own code.
enum class MemoryFault {
  kNone,
  kOnEntry,   // before the system call: the call moves nothing
  kOnReturn,  // once the system call has moved its bytes, before the call returns
};

struct Fate {
  Outcome outcome = Outcome::kMove;
  size_t bytes = 0;
  int error = 0;
  MemoryFault memory_fault = MemoryFault::kNone;
  // The call moves `bytes`, then the rest of what it was asked for waits
  // until the output is started again.
  bool held = false;
};

// Deals the next call, which asks for `count` bytes, its fate under `plan`.
Fate next_fate(const FaultPlan& plan, PlanProgress& progress, size_t count);

}  // namespace fake_os
