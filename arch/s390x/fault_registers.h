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
// makes no record and keeps its return address in r14 throughout: where it
// allocates a frame it saves r15 in a floating-point register, stores that
// as the frame's back chain (std %fN,0(%r15)) and takes r15 back from it at
// its end (lgdr %r15,%fN); its caller's record is the back chain at the
// stack pointer it was entered with (unframed_return.h gives r14).
#pragma once

#include <stdint.h>
#include <string.h>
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

// The instructions that a prologue may put before the allocation: the copy
// of r15 and the arguments' moves after the save, or the copies of the
// registers r6 to r15 into floating-point ones in a routine that calls
// nothing.
inline constexpr int kLongestBeforeTheAllocation = 12;

// std %fN,0(%r15): a routine that calls nothing storing its back chain
// from a floating-point register; N, or -1 for another instruction.
inline int fpr_back_chain_store(const unsigned char* code) {
  const bool store = code[0] == 0x60 && (code[1] & 0x0f) == 0 && code[2] == 0xf0 && code[3] == 0x00;
  return store ? code[1] >> 4 : -1;
}

// lgdr %r15,%fN: the end of such a routine's frame.
inline bool takes_back_the_stack(const unsigned char* code) {
  return code[0] == 0xb3 && code[1] == 0xcd && code[2] == 0x00 && (code[3] >> 4) == 0xf;
}

// A call (brasl, bras, basr), or a load of registers (lmg): what a routine
// that calls nothing does not have.
inline bool calls_or_restores(const unsigned char* code) {
  const bool relative_call = (code[0] == 0xa7 || code[0] == 0xc0) && (code[1] & 0x0f) == 5;
  const bool load_multiple = code[0] == 0xeb && code[5] == 0x04;
  return relative_call || code[0] == 0x0d || load_multiple;
}

// The target of an unconditional relative jump (j, jg), or nil.
inline const unsigned char* jump_target(const unsigned char* code) {
  if (code[0] == 0xa7 && code[1] == 0xf4) {
    int16_t halves = 0;
    memcpy(&halves, code + 2, sizeof halves);
    return code + 2 * static_cast<int64_t>(halves);
  }
  if (code[0] == 0xc0 && code[1] == 0xf4) {
    int32_t halves = 0;
    memcpy(&halves, code + 2, sizeof halves);
    return code + 2 * static_cast<int64_t>(halves);
  }
  return nullptr;
}

// The instructions read on from the interrupted one to the end of the
// frame of a routine that calls nothing.
inline constexpr int kLongestToTheFramesEnd = 64;

// Whether the code from `code` on is the body of a routine that calls
// nothing and has allocated a frame: it comes to the restore of r15 from a
// floating-point register, which only such a routine's end has, before any
// call, load of registers or return.  Unconditional jumps are followed; the
// conditional ones fall through, the routine's straight way to its end.
inline bool in_a_frame_that_calls_nothing(const unsigned char* code) {
  for (int i = 0; i < kLongestToTheFramesEnd; ++i) {
    if (takes_back_the_stack(code)) {
      return true;
    }
    if (calls_or_restores(code) || code[0] == 0x07) {  // br: a return or a jump away
      return false;
    }
    const unsigned char* target = jump_target(code);
    code = target != nullptr ? target : code + length(code);
  }
  return false;
}

// Whether a routine that calls nothing is about to allocate its frame: the
// allocation, a few instructions on, followed by the store of the back
// chain from a floating-point register.
inline bool before_a_frame_that_calls_nothing(const unsigned char* code) {
  for (int i = 0; i < kLongestBeforeTheAllocation; ++i) {
    if (allocates_the_frame(code)) {
      return fpr_back_chain_store(code + length(code)) >= 0;
    }
    if (branches(code) || saves_the_registers(code)) {
      return false;
    }
    code += length(code);
  }
  return false;
}

// The bits of floating-point register n.
inline uintptr_t fpr(const ucontext_t& context, int n) {
  uintptr_t bits = 0;
  memcpy(&bits, &context.uc_mcontext.fpregs.fprs[n].d, sizeof bits);
  return bits;
}

}  // namespace s390x_code

inline uintptr_t context_record(const ucontext_t& context) {
  // NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* code = reinterpret_cast<const unsigned char*>(context_pc(context));
  const uintptr_t sp = context.uc_mcontext.gregs[15];
  if (const int copy = s390x_code::back_chain_store(code); copy >= 0) {
    return context.uc_mcontext.gregs[copy];
  }
  // A routine that calls nothing: the caller's record, named by the back
  // chain at the entry's stack pointer (saved in fN at the store, stored
  // at r15 after it).
  if (const int copy = s390x_code::fpr_back_chain_store(code); copy >= 0) {
    return *reinterpret_cast<const uintptr_t*>(s390x_code::fpr(context, copy));
  }
  if (!s390x_code::before_a_frame_that_calls_nothing(code) &&
      s390x_code::in_a_frame_that_calls_nothing(code)) {
    return *reinterpret_cast<const uintptr_t*>(*reinterpret_cast<const uintptr_t*>(sp));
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
