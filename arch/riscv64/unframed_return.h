// The return address of an interrupted 64-bit RISC-V routine while its
// frame record is not made, which ra holds then: in its prologue, from the
// addi that allocates its frame until the addi that points s0 at the
// frame's top; in its epilogue, from the load that gives s0 back to the
// caller through its return (ret), where ra holds it once the epilogue has
// loaded it and the word the prologue stored it in does before; and all
// through a routine that calls nothing (fault_registers.h).  0 elsewhere.
//
// Whether an instruction lies in those windows is read from the code ahead
// of it: the instructions up to the prologue's addi or to the return, each
// of which leaves the frame as it is (writes none of s0, ra and sp, does not
// branch), but for the stores of the prologue and the loads of the
// epilogue.  A compressed instruction is 16 bits: the second half of an
// instruction is read only when the first says it is 32 bits long.
#pragma once

#include <stdint.h>
#include <ucontext.h>

#include "arch/fault_registers.h"

namespace rtl {

namespace riscv_code {

inline constexpr unsigned kRa = 1;
inline constexpr unsigned kSp = 2;
inline constexpr unsigned kS0 = 8;

// The most instructions from the prologue's allocation to the addi of s0,
// or from the epilogue's load of s0 to the return.
inline constexpr int kLongestWindow = 24;

enum class Kind {
  kOther,        // branches, or writes s0, ra or sp otherwise: ends the search
  kNeutral,      // leaves the frame as it is
  kAllocates,    // addi sp, sp, -N
  kReleases,     // addi sp, sp, N
  kSetsFrame,    // addi s0, sp, N
  kLoadsReturn,  // ld ra, N(sp)
  kReturns,      // ret
};

struct Instruction {
  Kind kind;
  int length;      // in 16-bit halves
  int64_t offset;  // kLoadsReturn: N
};

inline int64_t sign_extend(uint32_t value, int bits) {
  const uint32_t sign = uint32_t{1} << (bits - 1);
  return static_cast<int64_t>((value ^ sign)) - static_cast<int64_t>(sign);
}

// A register written by an instruction that otherwise leaves the frame.
inline Kind writing(unsigned rd) {
  return rd == kS0 || rd == kRa || rd == kSp ? Kind::kOther : Kind::kNeutral;
}

inline Instruction decode_compressed(uint16_t c) {
  const unsigned quadrant = c & 3;
  const unsigned funct3 = c >> 13;
  const unsigned rd = (c >> 7) & 31;
  const unsigned rd_short = ((c >> 2) & 7) + 8;  // rd' of quadrant 0
  const unsigned rd_alu = ((c >> 7) & 7) + 8;    // rd' of quadrant 1's arithmetic
  const bool negative = ((c >> 12) & 1) != 0;
  Instruction i{Kind::kOther, 1, 0};
  if (quadrant == 0) {
    if (funct3 == 0 && (c >> 5) != 0) {  // c.addi4spn rd', sp, N; with N = 0, illegal
      i.kind = rd_short == kS0 ? Kind::kSetsFrame : Kind::kNeutral;
    } else if (funct3 == 2 || funct3 == 3) {  // c.lw, c.ld
      i.kind = writing(rd_short);
    } else if (funct3 != 0 && funct3 != 4) {  // c.fld and the stores
      i.kind = Kind::kNeutral;
    }
  } else if (quadrant == 1) {
    if ((funct3 == 0 || funct3 == 3) && rd == kSp) {  // c.addi sp, N; c.addi16sp N
      i.kind = negative ? Kind::kAllocates : Kind::kReleases;
    } else if (funct3 <= 3) {  // c.addi, c.addiw, c.li, c.lui
      i.kind = writing(rd);
    } else if (funct3 == 4) {  // the arithmetic on rd'
      i.kind = writing(rd_alu);
    }  // c.j, c.beqz, c.bnez branch
  } else if (quadrant == 2) {
    const unsigned rs2 = (c >> 2) & 31;
    if (funct3 == 3 && rd == kRa) {  // c.ldsp ra, N(sp)
      i.kind = Kind::kLoadsReturn;
      i.offset = (((c >> 12) & 1) << 5) | (((c >> 5) & 3) << 3) | (((c >> 2) & 7) << 6);
    } else if (funct3 == 0 || funct3 == 2 || funct3 == 3) {  // c.slli, c.lwsp, c.ldsp
      i.kind = writing(rd);
    } else if (funct3 == 4) {
      if (c == 0x8082) {
        i.kind = Kind::kReturns;  // c.jr ra
      } else if (rs2 != 0) {
        i.kind = writing(rd);  // c.mv, c.add
      }                        // c.jr, c.jalr, c.ebreak
    } else if (funct3 != 4) {  // c.fldsp and the stores
      i.kind = Kind::kNeutral;
    }
  }
  return i;
}

inline Instruction decode_whole(uint32_t w) {
  const unsigned opcode = w & 0x7f;
  const unsigned rd = (w >> 7) & 31;
  const unsigned funct3 = (w >> 12) & 7;
  const unsigned rs1 = (w >> 15) & 31;
  const int64_t immediate = sign_extend(w >> 20, 12);
  Instruction i{Kind::kOther, 2, 0};
  switch (opcode) {
    case 0x13:  // the arithmetic with an immediate
      if (funct3 == 0 && rd == kSp && rs1 == kSp) {
        i.kind = immediate < 0 ? Kind::kAllocates : Kind::kReleases;
      } else if (funct3 == 0 && rd == kS0 && rs1 == kSp) {
        i.kind = Kind::kSetsFrame;
      } else {
        i.kind = writing(rd);
      }
      break;
    case 0x03:  // the loads
      if (funct3 == 3 && rd == kRa && rs1 == kSp) {
        i.kind = Kind::kLoadsReturn;
        i.offset = immediate;
      } else {
        i.kind = writing(rd);
      }
      break;
    case 0x37:  // lui
    case 0x17:  // auipc
    case 0x1b:  // the 32-bit arithmetic with an immediate
    case 0x33:  // the arithmetic
    case 0x3b:  // the 32-bit arithmetic
      i.kind = writing(rd);
      break;
    case 0x23:  // the stores
    case 0x07:  // the floating-point loads
    case 0x27:  // the floating-point stores
      i.kind = Kind::kNeutral;
      break;
    case 0x67:  // jalr
      if (w == 0x00008067) {
        i.kind = Kind::kReturns;
      }
      break;
    default:  // branches, jumps, system calls and the rest
      break;
  }
  return i;
}

inline Instruction decode(const uint16_t* code) {
  if ((code[0] & 3) != 3) {
    return decode_compressed(code[0]);
  }
  return decode_whole(code[0] | (static_cast<uint32_t>(code[1]) << 16));
}

// Whether the code from `code` on lies in one of the windows, and where the
// return address is then: in ra, or in the word `offset` bytes above sp that
// an epilogue's load of ra, still ahead, reads.
struct Window {
  bool found;
  bool from_stack;
  int64_t offset;
};

inline Window window_ahead(const uint16_t* code) {
  Window at_return{false, false, 0};
  for (int n = 0; n < kLongestWindow; ++n) {
    const Instruction i = decode(code);
    switch (i.kind) {
      case Kind::kSetsFrame:
        return Window{true, false, 0};
      case Kind::kReturns:
        at_return.found = true;
        return at_return;
      case Kind::kLoadsReturn:
        if (!at_return.from_stack) {
          at_return.from_stack = true;
          at_return.offset = i.offset;
        }
        break;
      case Kind::kAllocates:
      case Kind::kReleases:
      case Kind::kNeutral:
        break;
      case Kind::kOther:
        return Window{false, false, 0};
    }
    code += i.length;
  }
  return Window{false, false, 0};
}

}  // namespace riscv_code

inline uintptr_t unframed_return(const ucontext_t& context) {
  const uintptr_t ra = context.uc_mcontext.__gregs[REG_RA];
  if (leaf_frame::caller_of_leaf(context) != 0) {
    return ra;
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  const auto* const code = reinterpret_cast<const uint16_t*>(context_pc(context));
  const riscv_code::Window window = riscv_code::window_ahead(code);
  if (!window.found) {
    return 0;
  }
  if (window.from_stack) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
    return *reinterpret_cast<const uintptr_t*>(context_sp(context) + window.offset);
  }
  return ra;
}

}  // namespace rtl
