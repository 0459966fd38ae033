// The registers of a 32-bit ARM fault context: the faulting instruction,
// and the frame pointer of ARM state (r11), which points into the routine's
// frame record (frame_words.h).
//
// A routine that calls nothing saves no return address: its prologue pushes
// fp alone and points fp at it, and the return address stays in lr.  Read
// as a record, that frame would give the caller's frame pointer for a
// return address.  The word at fp is a frame pointer when it points above
// fp (the callers' frames lie above), where a return address, into the
// program's code, lies far below the stack: the record is then the
// caller's, and the return address lr's (unframed_return.h).
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const ucontext_t& context) { return context.uc_mcontext.arm_pc; }

inline uintptr_t context_sp(const ucontext_t& context) { return context.uc_mcontext.arm_sp; }

namespace leaf_frame {

// The largest distance from the stack pointer to a frame pointer that is
// taken for a frame of the program's routines.
inline constexpr uintptr_t kLargestFrame = uintptr_t{64} * 1024;

// The caller's frame pointer, where fp is the record of a routine that
// calls nothing (the only word it pushed); 0 where it is not.
inline uintptr_t caller_of_leaf(const ucontext_t& context) {
  const uintptr_t fp = context.uc_mcontext.arm_fp;
  const uintptr_t sp = context.uc_mcontext.arm_sp;
  if (fp < sp || fp - sp > kLargestFrame || fp % sizeof(uintptr_t) != 0) {
    return 0;
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const uintptr_t at = *reinterpret_cast<const uintptr_t*>(fp);
  return at > fp ? at : 0;
}

}  // namespace leaf_frame

inline uintptr_t context_record(const ucontext_t& context) {
  const uintptr_t caller = leaf_frame::caller_of_leaf(context);
  return caller != 0 ? caller : context.uc_mcontext.arm_fp;
}

}  // namespace rtl
