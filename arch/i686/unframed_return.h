// The return address of an interrupted 32-bit x86 routine while its frame
// record is not made: at its entry (the push of the frame pointer that the
// move pointing it at the record follows, or the endbr32 before it) and at
// its return (ret, or ret N, which pops N bytes of arguments too), the word
// at the stack pointer; at that move, the word above it, for the word at
// the stack pointer is then the frame pointer's own value.  0 elsewhere.
// The body pushes the frame pointer too, as the argument of a call (of
// __builtin_frame_address(0)), with the call after it: neither is the
// entry's.  The prologue stays whole (no scheduling after register
// allocation, CMakeLists.txt), so the move always follows the push.  Each
// byte of code is read only when those before it begin a longer
// instruction, the push's followers only after a push, which never ends
// the program's code.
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
  const auto points_at_the_record = [](const unsigned char* at) {
    return at[0] == 0x89 && at[1] == 0xe5;  // mov %esp,%ebp
  };
  const bool at_entry = (code[0] == 0x55 && points_at_the_record(code + 1)) ||
                        (code[0] == 0xf3 && code[1] == 0x0f && code[2] == 0x1e && code[3] == 0xfb);
  const bool returning = code[0] == 0xc3 || code[0] == 0xc2;
  if (at_entry || returning) {
    return sp[0];
  }
  if (points_at_the_record(code) && sp[0] == context_record(context)) {
    return sp[1];
  }
  return 0;
}

}  // namespace rtl
