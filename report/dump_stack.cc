#include "report/dump_stack.h"

#include "report/backtrace_str.h"
#include "report/frames.h"
#include "report/walk_guard.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace rtl {

const uint16_t MAX_FRAME_DUMP = 8;

namespace {

struct Walk {
  TEXTREC* f;
  void* frame;
};

// Frames are compared as unsigned addresses: a chain must climb.
uintptr_t address_of(const void* frame) { return reinterpret_cast<uintptr_t>(frame); }

void walk(void* argument) {
  auto& w = *static_cast<Walk*>(argument);
  void* frame = w.frame;
  // One below the first frame; a nil frame wraps to the top and ends the
  // walk before it starts.
  uintptr_t previous = address_of(frame) - 1;
  unsigned count = 0;
  const bool device = DO_ISDEVICE(w.f->HANDLE);
  while (address_of(frame) > previous) {
    void* const address = GET_CALLER_ADDR(frame);
    void* const caller = GET_CALLER_FRAME(frame);
    if (address == nullptr) {
      return;
    }
    write_string(*w.f, BACKTRACESTRFUNC(address), 0);
    write_line_end(*w.f);
    if (caller == nullptr) {
      return;
    }
    ++count;
    if ((count > MAX_FRAME_DUMP && device) || count > 256) {
      return;
    }
    previous = address_of(frame);
    frame = caller;
  }
}

}  // namespace

void DUMP_STACK(TEXTREC& f, void* frame) {
  Walk w{&f, frame};
  run_guarded(walk, &w);
}

}  // namespace rtl
