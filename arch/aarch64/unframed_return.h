// The return address of an interrupted AArch64 routine while its frame
// record is not made, which the link register (x30) still holds: at the
// pointer authentication or branch target mark of its entry, at the store
// and the move of its prologue (stp x29, x30, with or without a write-back;
// mov or add x29, sp), and at its return (ret); 0 elsewhere.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

inline uintptr_t unframed_return(const ucontext_t& context) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const uint32_t code = *reinterpret_cast<const uint32_t*>(context_pc(context));
  const bool at_entry = code == 0xd503233f || code == 0xd503245f;
  const bool storing_the_record = (code & 0xff407fff) == 0xa9007bfd;
  const bool pointing_at_it = (code & 0xff0003ff) == 0x910003fd;
  const bool returning = code == 0xd65f03c0;
  if (at_entry || storing_the_record || pointing_at_it || returning) {
    return context.uc_mcontext.regs[30];
  }
  return 0;
}

}  // namespace rtl
