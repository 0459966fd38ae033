// The registers of a 32-bit ARM fault context: the faulting instruction,
// and the frame pointer of ARM state (r11), which points into the routine's
// frame record (frame_words.h).
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const mcontext_t& registers) { return registers.arm_pc; }

inline uintptr_t context_sp(const mcontext_t& registers) { return registers.arm_sp; }

inline uintptr_t context_record(const mcontext_t& registers) { return registers.arm_fp; }

}  // namespace rtl
