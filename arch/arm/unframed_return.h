// The return address of an interrupted 32-bit ARM routine while its frame
// record is not made, which the link register still holds: at its entry (a
// push of registers that holds fp and lr), at the add that points fp at the
// record, and at its return (bx lr); 0 elsewhere.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

inline uintptr_t unframed_return(const mcontext_t& registers) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const uint32_t code = *reinterpret_cast<const uint32_t*>(context_pc(registers));
  const bool at_entry = (code & 0xffff4800) == 0xe92d4800;
  const bool pointing_at_it = (code & 0xfffff000) == 0xe28db000;
  const bool returning = code == 0xe12fff1e;
  if (at_entry || pointing_at_it || returning) {
    return registers.arm_lr;
  }
  return 0;
}

}  // namespace rtl
