// The return address of an interrupted 64-bit RISC-V routine while its
// frame record is not made, which ra still holds: at its entry (the addi
// that allocates its frame, compressed or not) and at its return (ret);
// 0 elsewhere.  A routine that calls nothing keeps it in ra throughout,
// which the fault context sees once its frame pointer is set
// (fault_registers.h).  A compressed instruction is 16 bits: the second
// half is read only when the first says the instruction is 32 bits long.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

namespace riscv_code {

// addi sp, sp, -N: c.addi sp, -N; c.addi16sp -N; or the 32-bit addi.
inline bool allocates_the_frame(const uint16_t* code) {
  const uint16_t first = code[0];
  if ((first & 3) != 3) {
    return (first & 0xff83) == 0x1101 || (first & 0xff83) == 0x7101;
  }
  const uint32_t whole = first | (static_cast<uint32_t>(code[1]) << 16);
  return (whole & 0x800fffff) == 0x80010113;
}

// ret: c.jr ra, or jalr zero, 0(ra).
inline bool returns(const uint16_t* code) {
  if ((code[0] & 3) != 3) {
    return code[0] == 0x8082;
  }
  return (code[0] | (static_cast<uint32_t>(code[1]) << 16)) == 0x00008067;
}

}  // namespace riscv_code

inline uintptr_t unframed_return(const mcontext_t& registers) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* const code = reinterpret_cast<const uint16_t*>(context_pc(registers));
  if (riscv_code::allocates_the_frame(code) || riscv_code::returns(code)) {
    return registers.__gregs[REG_RA];
  }
  return 0;
}

}  // namespace rtl
