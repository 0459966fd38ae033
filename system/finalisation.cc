#include "system/finalisation.h"

#include <stddef.h>

#include "report/line_info.h"

namespace rtl {

namespace {

struct FinalisationStep {
  void (*release)();
  bool done;
};

// In start-up order; the only step with an effect that can be seen is the
// source-position lookup closing the program file, which it opens again if
// the error report needs it afterwards.
FinalisationStep steps[] = {
    {close_line_info, false},
};

}  // namespace

void run_finalisation() {
  for (size_t i = sizeof steps / sizeof steps[0]; i > 0; --i) {
    FinalisationStep& step = steps[i - 1];
    if (!step.done) {
      step.done = true;
      step.release();
    }
  }
}

}  // namespace rtl
