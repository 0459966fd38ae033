// The return address of an interrupted 32-bit x86 routine while its frame
// record is not made: at its entry (push of the frame pointer, or the
// endbr32 before it) and at its return (ret, or ret N, which pops N bytes
// of arguments too), the word at the stack pointer; after the push, until
// the frame pointer is pointed at the record (the compiler may put other
// instructions between), the word above it, for
// the word at the stack pointer is then the frame pointer's own value.  0
// elsewhere.  Each byte of code is read only when those before it begin a
// longer instruction, so no read passes the instruction's end.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

inline uintptr_t unframed_return(const ucontext_t& context) {
  // NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* code = reinterpret_cast<const unsigned char*>(context_pc(context));
  const auto* sp = reinterpret_cast<const uintptr_t*>(context_sp(context));
  // NOLINTEND(performance-no-int-to-ptr)
  const bool at_entry =
      code[0] == 0x55 || (code[0] == 0xf3 && code[1] == 0x0f && code[2] == 0x1e && code[3] == 0xfb);
  const bool returning = code[0] == 0xc3 || code[0] == 0xc2;
  if (at_entry || returning) {
    return sp[0];
  }
  if (sp[0] == context_record(context)) {
    return sp[1];
  }
  return 0;
}

}  // namespace rtl
