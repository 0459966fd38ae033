// The registers of an IBM Z fault context: the faulting instruction (the
// program status word's address), and the frame record of the routine it
// lies in, which its own frame's back chain names (word 0 at its stack
// pointer, r15): the stack pointer it was entered with.
//
// Until that back chain is stored the word at r15 is another frame's.  The
// prologue saves the return register into the caller's save area at r15
// (stmg), copies r15 (lgr %rN,%r15, with argument moves that the compiler
// may put after it), allocates the frame (lay or aghi of r15) and stores
// the copy as the new frame's back chain (stg %rN,0(%r15)).  After the
// stmg and before the allocation the record is the save area at r15
// itself, and at the store it is the copy's.  A routine that calls nothing
// makes no record: before it allocates a frame the back chain at r15 is its
// caller's record.
#pragma once

#include <stdint.h>
#include <ucontext.h>

namespace rtl {

inline uintptr_t context_pc(const ucontext_t& context) { return context.uc_mcontext.psw.addr; }

inline uintptr_t context_sp(const ucontext_t& context) { return context.uc_mcontext.gregs[15]; }

namespace s390x_code {

// An instruction's length, which its first two bits say.
inline int length(const unsigned char* code) {
  const int top = code[0] >> 6;
  return top == 0 ? 2 : (top == 3 ? 6 : 4);
}

// stmg %rN,%r15,D(%r15): the prologue's store of the registers into the
// caller's save area.
inline bool saves_the_registers(const unsigned char* code) {
  return code[0] == 0xeb && (code[1] & 0x0f) == 0x0f && (code[2] & 0xf0) == 0xf0 && code[5] == 0x24;
}

// lay %r15,-D(%r15) or aghi %r15,-I: the frame's allocation.
inline bool allocates_the_frame(const unsigned char* code) {
  const bool lay = code[0] == 0xe3 && code[1] == 0xf0 && (code[2] & 0xf0) == 0xf0 &&
                   (code[4] & 0x80) != 0 && code[5] == 0x71;
  const bool aghi = code[0] == 0xa7 && code[1] == 0xfb && (code[2] & 0x80) != 0;
  return lay || aghi;
}

// stg %rN,0(%r15): the store of the back chain; N, or -1 for another
// instruction.
inline int back_chain_store(const unsigned char* code) {
  const bool store = code[0] == 0xe3 && (code[1] & 0x0f) == 0 && code[2] == 0xf0 &&
                     code[3] == 0x00 && code[4] == 0x00 && code[5] == 0x24;
  return store ? code[1] >> 4 : -1;
}

// What the scan for the allocation stops at: a branch of any kind (the
// branches on condition and the calls, relative or through a register).
inline bool branches(const unsigned char* code) {
  const bool relative =
      (code[0] == 0xa7 || code[0] == 0xc0) && ((code[1] & 0x0f) == 4 || (code[1] & 0x0f) == 5);
  return code[0] == 0x07 || code[0] == 0x0d || relative;
}

// The instructions that the prologue may put between the save and the
// allocation: the copy of r15 and the arguments' moves.
inline constexpr int kLongestBeforeTheAllocation = 8;

}  // namespace s390x_code

inline uintptr_t context_record(const ucontext_t& context) {
  // NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* code = reinterpret_cast<const unsigned char*>(context_pc(context));
  const uintptr_t sp = context.uc_mcontext.gregs[15];
  if (const int copy = s390x_code::back_chain_store(code); copy >= 0) {
    return context.uc_mcontext.gregs[copy];
  }
  if (!s390x_code::saves_the_registers(code)) {
    const unsigned char* next = code;
    for (int i = 0; i < s390x_code::kLongestBeforeTheAllocation; ++i) {
      // A routine that calls nothing saves no registers and stores its back
      // chain from a floating-point register: the save area at r15 is not
      // its record, and the back chain at r15 is its caller's.
      if (s390x_code::allocates_the_frame(next)) {
        const bool saved = s390x_code::back_chain_store(next + s390x_code::length(next)) >= 0;
        return saved ? sp : *reinterpret_cast<const uintptr_t*>(sp);
      }
      if (s390x_code::branches(next) || s390x_code::saves_the_registers(next)) {
        break;
      }
      next += s390x_code::length(next);
    }
  }
  return *reinterpret_cast<const uintptr_t*>(sp);
  // NOLINTEND(performance-no-int-to-ptr)
}

}  // namespace rtl
