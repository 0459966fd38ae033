// The return address of an interrupted IBM Z routine while its record is
// not made, which the return register (r14) still holds: at its entry (stmg
// of registers up to r15 into the save area at r15) and at its return
// (br %r14); and all through a routine that calls nothing and allocates a
// frame, which never saves it (fault_registers.h): before the allocation,
// at the store of its back chain and in its body.  0 elsewhere.  Every
// instruction begins with bytes that say its length, read first.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

inline uintptr_t unframed_return(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* code = reinterpret_cast<const unsigned char*>(context_pc(context));
  const bool at_entry =
      code[0] == 0xeb && (code[1] & 0x0f) == 0x0f && (code[2] & 0xf0) == 0xf0 && code[5] == 0x24;
  const bool returning = code[0] == 0x07 && code[1] == 0xfe;
  const bool calls_nothing = s390x_code::before_a_frame_that_calls_nothing(code) ||
                             s390x_code::fpr_back_chain_store(code) >= 0 ||
                             s390x_code::in_a_frame_that_calls_nothing(code);
  if (at_entry || returning || calls_nothing) {
    return context.uc_mcontext.gregs[14];
  }
  return 0;
}

}  // namespace rtl
