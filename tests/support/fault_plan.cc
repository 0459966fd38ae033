/*
 * Settles one call's fate by trying the plan's rules in a fixed order: an interruption, a failure
 * or a fault on entry returns at once, while the size rules after them each work on the bytes the
 * one before left.
 */
#include "tests/support/fault_plan.h"

namespace fake_os {

Fate next_fate(const FaultPlan& plan, PlanProgress& progress, size_t count) {
  // The counter stays put here, so the retry of call 3 is call 3 again; the flag lets that retry
  // through.
  if (plan.interrupt_at == progress.calls + 1 && !progress.interrupted) {
    progress.interrupted = true;
    ++progress.interruptions;
    return {.outcome = Outcome::kInterrupt};
  }
  const int n = ++progress.calls;
  if (plan.fail_at != 0 && (n == plan.fail_at || (plan.fail_after && n > plan.fail_at))) {
    ++progress.failures;
    return {.outcome = Outcome::kFail, .error = plan.error};
  }
  if (plan.fault_at != 0 && (n == plan.fault_at || (plan.fault_after && n > plan.fault_at))) {
    ++progress.memory_faults;
    return {.outcome = Outcome::kMove, .memory_fault = MemoryFault::kOnEntry};
  }
  Fate fate{.outcome = Outcome::kMove, .bytes = count};
  if (plan.max_bytes != 0 && fate.bytes > plan.max_bytes) {
    fate.bytes = plan.max_bytes;
  }
  // Halves what max_bytes left: 100 asked under a limit of 10 moves 5. A single byte stays whole.
  if (n == plan.short_at && fate.bytes > 1) {
    fate.bytes /= 2;
    ++progress.shortened;
  }
  if (plan.stall_from != 0 && n >= plan.stall_from && fate.bytes > 0) {
    fate.bytes = 0;
    ++progress.stalls;
  }
  if (n == plan.hold_at && fate.bytes > plan.hold_after) {
    fate.bytes = plan.hold_after;
    fate.held = true;
    ++progress.holds;
  }
  if (plan.fault_on_return_at != 0 &&
      (n == plan.fault_on_return_at ||
       (plan.fault_on_return_after && n > plan.fault_on_return_at))) {
    fate.memory_fault = MemoryFault::kOnReturn;
    ++progress.memory_faults;
  }
  return fate;
}

}  // namespace fake_os
