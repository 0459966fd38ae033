#include "tests/support/fault_plan.h"

namespace fake_os {

Fate next_fate(const FaultPlan& plan, PlanProgress& progress, std::size_t count) {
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
  std::size_t bytes = count;
  if (plan.max_bytes != 0 && bytes > plan.max_bytes) {
    bytes = plan.max_bytes;
  }
  if (n == plan.short_at && bytes > 1) {
    bytes /= 2;
    ++progress.shortened;
  }
  if (plan.stall_from != 0 && n >= plan.stall_from && bytes > 0) {
    bytes = 0;
    ++progress.stalls;
  }
  return {.outcome = Outcome::kMove, .bytes = bytes};
}

}  // namespace fake_os
