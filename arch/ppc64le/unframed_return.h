// The return address of an interrupted 64-bit POWER routine while its
// frame is not allocated, and its stack pointer (r1) is still its caller's
// frame: in its prologue, up to the stdu that allocates the frame, the link
// register holds it (the prologue calls nothing before); in its epilogue,
// from the instruction that gives r1 back to the caller through its return
// (blr), the word where the prologue saved it, word 2 of the caller's frame
// header at r1, until the mtlr that puts it back in the link register, and
// the link register after that.  A routine that allocates no frame keeps it
// in the link register throughout, which the return search sees from its
// last straight run of code on.  0 elsewhere.  The caller's record, where
// the walk goes on, is then the back chain at r1 (fault_registers.h).
//
// Whether an instruction lies in those windows is read from the code ahead
// of it: the instructions up to the stdu or to the blr, each of which leaves
// the frame as it is (does not branch, writes neither r1 nor the link
// register).
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"
#include "arch/frame_words.h"

namespace rtl {

namespace power_code {

// The most instructions from a routine's first to the stdu of its
// prologue, or from the epilogue's release of the frame to the blr.
inline constexpr int kLongestWindow = 48;

inline constexpr uint32_t kMtlrR0 = 0x7c0803a6;
inline constexpr uint32_t kBlr = 0x4e800020;

// stdu r1, -N(r1): the prologue's allocation of the frame.
inline bool allocates_the_frame(uint32_t code) { return (code & 0xffff8003) == 0xf8218001; }

// Whether an instruction leaves the frame as it is: it does not branch, and
// writes neither r1 nor the link register.  A register field that names r1
// other than as the base of a load or a store counts as a write, which
// keeps the test simple where it refuses a little more than it must.
inline bool leaves_the_frame(uint32_t code) {
  const uint32_t opcode = code >> 26;
  const uint32_t first = (code >> 21) & 31;   // RT or RS
  const uint32_t second = (code >> 16) & 31;  // RA
  switch (opcode) {
    case 14:  // addi
    case 15:  // addis
    case 7:   // mulli
    case 8:   // subfic
    case 12:  // addic
    case 13:  // addic.
      return first != 1;
    case 10:  // cmpli
    case 11:  // cmpi
      return true;
    case 24:  // ori (nop)
    case 25:  // oris
    case 26:  // xori
    case 27:  // xoris
    case 28:  // andi.
    case 29:  // andis.
    case 20:  // rlwimi
    case 21:  // rlwinm
    case 23:  // rlwnm
    case 30:  // the 64-bit rotates
      return second != 1;
    case 58:  // ld, ldu, lwa
      return first != 1 && !((code & 3) == 1 && second == 1);
    case 62:  // std, stdu
      return !((code & 3) == 1 && second == 1);
    case 31: {  // the X forms: mflr, mr, the indexed loads and stores...
      const uint32_t extended = (code >> 1) & 0x3ff;
      return extended != 467 && first != 1 && second != 1;  // not mtspr
    }
    case 4:   // the vector unit
    case 59:  // the floating-point unit
    case 60:
    case 63:
      return true;
    default:
      break;
  }
  if (opcode >= 32 && opcode <= 55 && opcode != 46 && opcode != 47) {  // D-form loads, stores
    const bool load =
        opcode <= 35 || (opcode >= 40 && opcode <= 43) || (opcode >= 48 && opcode <= 51);
    const bool update = (opcode & 1) != 0;
    return !(load && opcode < 48 && first == 1) && !(update && second == 1);
  }
  return false;  // branches, system calls, lmw, stmw and the rest
}

enum class Window {
  kNone,
  kPrologue,       // the stdu ahead
  kBeforeTheMtlr,  // the blr ahead, the mtlr before it
  kAtTheReturn,    // the blr ahead, no mtlr before it
};

inline Window window_ahead(const uint32_t* code) {
  bool mtlr_ahead = false;
  for (int n = 0; n < kLongestWindow; ++n) {
    const uint32_t c = code[n];
    if (allocates_the_frame(c)) {
      return mtlr_ahead ? Window::kNone : Window::kPrologue;
    }
    if (c == kBlr) {
      return mtlr_ahead ? Window::kBeforeTheMtlr : Window::kAtTheReturn;
    }
    if (c == kMtlrR0) {
      mtlr_ahead = true;
    } else if (!leaves_the_frame(c)) {
      return Window::kNone;
    }
  }
  return Window::kNone;
}

}  // namespace power_code

inline uintptr_t unframed_return(const ucontext_t& context) {
  // NOLINTBEGIN(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* const code = reinterpret_cast<const uint32_t*>(context_pc(context));
  const auto* const frame = reinterpret_cast<const uintptr_t*>(context_sp(context));
  // NOLINTEND(performance-no-int-to-ptr)
  switch (power_code::window_ahead(code)) {
    case power_code::Window::kPrologue:
    case power_code::Window::kAtTheReturn:
      return context_link(context);
    case power_code::Window::kBeforeTheMtlr:
      return frame[kCallerAddrWord];
    case power_code::Window::kNone:
      break;
  }
  return 0;
}

}  // namespace rtl
