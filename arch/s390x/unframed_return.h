// The return address of an interrupted IBM Z routine while its record is
// not made, which the return register (r14) still holds: at its entry (stmg
// of registers up to r15 into the save area at r15) and at its return
// (br %r14); 0 elsewhere.  Both instructions begin with bytes that say
// their length, read first.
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
  if (at_entry || returning) {
    return context.uc_mcontext.gregs[14];
  }
  return 0;
}

}  // namespace rtl
