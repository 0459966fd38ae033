// A fault plan for the calls of one kind (reads, writes, device tests), and
// the fate it deals each call.  It knows nothing of the calls' signatures or
// of how a platform reports an error, so the fake of any operating-system
// layer can run its calls by it: fake_os.h is the POSIX one.
#pragma once

#include <cerrno>
#include <cstddef>

namespace fake_os {

// What happens to the calls of one kind, counted from 1.  An interrupted call
// is not counted: its retry is the same call.
struct FaultPlan {
  int fail_at = 0;          // this call fails with `error`; 0 for none
  bool fail_after = false;  // and so does every call after it
  int error = EIO;
  std::size_t max_bytes = 0;  // a call moves at most this many bytes; 0 for no limit
  int short_at = 0;           // this call moves half of that, but at least 1 byte; 0 for none
  int interrupt_at = 0;       // this call is first interrupted once; 0 for none
  int stall_from = 0;         // from this call on, a call moves nothing; 0 for none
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

  int faults() const { return failures + interruptions + shortened + stalls; }
};

enum class Outcome {
  kMove,       // the call moves at most `bytes` bytes
  kInterrupt,  // the call is interrupted by a signal before it moves anything
  kFail,       // the call fails with `error`
};

struct Fate {
  Outcome outcome = Outcome::kMove;
  std::size_t bytes = 0;
  int error = 0;
};

// Deals the next call, which asks for `count` bytes, its fate under `plan`.
Fate next_fate(const FaultPlan& plan, PlanProgress& progress, std::size_t count);

}  // namespace fake_os
