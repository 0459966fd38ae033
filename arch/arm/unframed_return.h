// The return address of an interrupted 32-bit ARM routine while its frame
// record is not made, which the link register still holds: at its entry (a
// push of registers that holds fp and lr, or of fp alone, or an instruction
// before it that leaves the frame as it is), at the add that points fp at
// the record, at its return (bx lr), and all through a routine that calls
// nothing and pushed fp alone (fault_registers.h); 0 elsewhere.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

namespace arm_code {

// push {..., fp, lr}, or push {fp} (str fp, [sp, #-4]!) in a routine that
// calls nothing: the prologue's store of the frame record.
inline bool pushes_the_record(uint32_t code) {
  return (code & 0xffff4800) == 0xe92d4800 || code == 0xe52db004;
}

// Whether an instruction leaves the frame as it is: unconditional, it writes
// none of fp, sp, lr and pc, stores nothing and does not branch.  Those are
// the data-processing instructions (the address of a literal, add r3, pc,
// r3) and the loads at an offset (a literal, ldr r3, [pc, #112]) that the
// compiler puts before the push.
inline bool leaves_the_frame(uint32_t code) {
  const uint32_t target = (code >> 12) & 0xf;
  if ((code >> 28) != 0xe || target == 11 || target >= 13) {
    return false;
  }
  const bool register_form = (code & 0x02000000) == 0;
  const bool data_processing = (code & 0x0c000000) == 0 &&
                               !(register_form && (code & 0x90) == 0x90) &&
                               !(((code >> 23) & 3) == 2 && (code & 0x00100000) == 0);
  const bool load_at_offset =
      (code & 0x0c100000) == 0x04100000 && (code & 0x01200000) == 0x01000000;
  return data_processing || load_at_offset;
}

// The most such instructions that the compiler puts before the push.
inline constexpr int kMostBeforeThePush = 4;

}  // namespace arm_code

inline uintptr_t unframed_return(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* const next = reinterpret_cast<const uint32_t*>(context_pc(context));
  const uint32_t code = next[0];
  bool at_entry = arm_code::pushes_the_record(code);
  for (int i = 0; !at_entry && i < arm_code::kMostBeforeThePush; ++i) {
    if (!arm_code::leaves_the_frame(next[i])) {
      break;
    }
    at_entry = arm_code::pushes_the_record(next[i + 1]);
  }
  const bool pointing_at_it = (code & 0xfffff000) == 0xe28db000;
  const bool returning = code == 0xe12fff1e;
  const bool in_a_leaf = leaf_frame::caller_of_leaf(context) != 0;
  if (at_entry || pointing_at_it || returning || in_a_leaf) {
    return context.uc_mcontext.arm_lr;
  }
  return 0;
}

}  // namespace rtl
