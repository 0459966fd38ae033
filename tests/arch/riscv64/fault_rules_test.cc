// The 64-bit RISC-V fault rules on made-up contexts: each instruction form
// of a prologue and an epilogue that tells where the return address of a
// routine without its frame record lies (ra, or the word an epilogue's load
// of ra still reads), the routine that calls nothing and saves no return
// address, the forms where the record is whole or that tell nothing, which
// the rules must leave alone, and the registers the context is read from.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "arch/frame_words.h"
#include "tests/arch/made_up_machine.h"

namespace {

using arch_test::kLinkValue;
using arch_test::Machine;
using arch_test::stack_value;

constexpr int kSp = 16;         // the stack pointer's word
constexpr int kOwnTop = 24;     // the routine's frame ends below this word
constexpr int kCallerTop = 40;  // and its caller's below this one
constexpr std::uintptr_t kNoAddress = 0x10500;

enum class Frame {
  kOwn,          // s0 ends the routine's frame, a whole record below it
  kLeaf,         // s0 ends the frame of a routine that saved s0 alone
  kCaller,       // s0 is still, or again, the caller's
  kBelowTheSp,   // s0 names no frame: below the stack pointer
  kNotAnAddress  // s0 names no frame: a value
};

struct Row {
  const char* name;
  std::vector<std::uint16_t> code;
  Frame frame;
  int return_word;  // kRa, kNone, or the stack word from sp that holds it
};

constexpr int kRa = -1;
constexpr int kNone = -2;

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class RiscvContext : public ::testing::Test {
 protected:
  std::uintptr_t s0_of(Frame frame) const {
    switch (frame) {
      case Frame::kOwn:
      case Frame::kLeaf:
        return machine.at(kOwnTop);
      case Frame::kCaller:
        return machine.at(kCallerTop);
      case Frame::kBelowTheSp:
        return machine.at(kSp - 2);
      case Frame::kNotAnAddress:
        break;
    }
    return kNoAddress;
  }

  // The record the rules must give: the routine's own, or its caller's for a
  // routine that saved no return address, or s0 as it stands.
  std::uintptr_t record_of(Frame frame) const {
    return frame == Frame::kLeaf ? machine.at(kCallerTop) : s0_of(frame);
  }

  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    if (row.frame == Frame::kLeaf) {
      machine.stack[kOwnTop - 1] = machine.at(kCallerTop);  // the caller's s0, where ra would be
    }
    ucontext_t context = {};
    for (int r = 0; r < NGREG; ++r) {
      context.uc_mcontext.__gregs[r] = 0x7700 + 8 * r;
    }
    context.uc_mcontext.__gregs[REG_PC] = machine.code_address();
    context.uc_mcontext.__gregs[REG_SP] = machine.at(kSp);
    context.uc_mcontext.__gregs[REG_S0] = s0_of(row.frame);
    context.uc_mcontext.__gregs[REG_RA] = kLinkValue;
    return context;
  }

  Machine machine;
};

class Riscv64FaultRules : public RiscvContext, public ::testing::WithParamInterface<Row> {};

TEST_P(Riscv64FaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  EXPECT_EQ(reading.frame, record_of(row.frame));
  std::uintptr_t expected = 0;
  if (row.return_word == kRa) {
    expected = kLinkValue;
  } else if (row.return_word != kNone) {
    expected = stack_value(kSp + row.return_word);
  }
  EXPECT_EQ(reading.unframed_return, expected);
}

// The record that the rules give is read by the walk at the processor's
// offsets: the caller's frame, then the return address; for a routine that
// saved no return address, the caller's record, with ra for its return.
TEST_F(RiscvContext, RecordReadsAsTheWalkReadsIt) {
  for (const Frame frame : {Frame::kOwn, Frame::kLeaf}) {
    SCOPED_TRACE(frame == Frame::kOwn ? "a whole record" : "a routine that saved s0 alone");
    const arch_test::Reading reading =
        arch_test::read(context_of(Row{"body", {0x4554}, frame, kNone}));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the record's address, as the rules give it
    const auto* record = reinterpret_cast<const std::uintptr_t*>(reading.frame);
    const int top = frame == Frame::kOwn ? kOwnTop : kCallerTop;
    EXPECT_EQ(record[rtl::kCallerAddrWord], stack_value(top + rtl::kCallerAddrWord));
    EXPECT_EQ(record[rtl::kCallerFrameWord], stack_value(top + rtl::kCallerFrameWord));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Riscv64FaultRules,
    ::testing::Values(
        // addi sp, sp, -16; sd s0, 8(sp); addi s0, sp, 16
        Row{"AtTheEntryAllocation", {0x1141, 0xe422, 0x0800}, Frame::kCaller, kRa},
        // addi sp, sp, -2048 (32 bits); sd s0, 0(sp); sd ra, 8(sp); addi s0, sp, 16
        Row{"AtTheEntryWideAllocation",
            {0x0113, 0x8001, 0xe022, 0xe406, 0x0800},
            Frame::kCaller,
            kRa},
        // addi sp, sp, -64 (c.addi16sp); sd s0, 48(sp); sd s1, 40(sp); sd ra, 56(sp);
        // addi s0, sp, 64
        Row{"AtTheEntryLargeAllocation",
            {0x7139, 0xf822, 0xf426, 0xfc06, 0x0080},
            Frame::kCaller,
            kRa},
        Row{"AfterTheAllocationItsStores", {0xf822, 0xf426, 0xfc06, 0x0080}, Frame::kCaller, kRa},
        // addi s0, sp, 2032 (32 bits)
        Row{"AtTheWideSettingOfTheFramePointer", {0x0413, 0x7f01}, Frame::kCaller, kRa},
        Row{"AtTheSettingOfTheFramePointer", {0x0800}, Frame::kCaller, kRa},
        // lw a3, 12(a0); blt a3, a4, .+12
        Row{"OnceTheFramePointerIsSet", {0x4554, 0xc663, 0x00e6}, Frame::kOwn, kNone},
        // jal ra, .+256
        Row{"InTheBodyACall", {0x00ef, 0x1000}, Frame::kOwn, kNone},
        // ld s0, 8(sp): the record stands until it has run
        Row{"BeforeTheReturnTheLoadOfTheFramePointer",
            {0x6422, 0x0141, 0x8082},
            Frame::kOwn,
            kNone},
        // addi sp, sp, 16; ret
        Row{"BeforeTheReturnTheRelease", {0x0141, 0x8082}, Frame::kCaller, kRa},
        // sw zero, 12(s1); ld s1, 24(sp); addi sp, sp, 48 (c.addi16sp); ret
        Row{"BeforeTheReturnTheBodyBetween",
            {0xa623, 0x0004, 0x64e2, 0x6145, 0x8082},
            Frame::kCaller,
            kRa},
        // ld ra, 56(sp); ld s1, 40(sp); addi sp, sp, 64; ret
        Row{"BeforeTheReturnTheLoadOfRa", {0x70e2, 0x74a2, 0x6121, 0x8082}, Frame::kCaller, 7},
        // ld ra, 344(sp) (32 bits); addi sp, sp, 352 (32 bits); ret
        Row{"BeforeTheReturnTheWideLoadOfRa",
            {0x3083, 0x1581, 0x0113, 0x1601, 0x8082},
            Frame::kCaller,
            43},
        Row{"AtTheReturn", {0x8082}, Frame::kCaller, kRa},
        Row{"AtTheWideReturn", {0x8067, 0x0000}, Frame::kCaller, kRa},
        Row{"InARoutineThatCallsNothing", {0x4554, 0x4918}, Frame::kLeaf, kRa},
        // jr a5: a jump through a register, no return
        Row{"RefusedJumpThroughARegister", {0x8782}, Frame::kCaller, kNone},
        // blt a3, a4, .+12; ret
        Row{"RefusedBranchBeforeTheReturn", {0xc663, 0x00e6, 0x8082}, Frame::kCaller, kNone},
        // mv s0, a0; ret: s0 written otherwise
        Row{"RefusedOtherWriteOfTheFramePointer", {0x842a, 0x8082}, Frame::kCaller, kNone},
        // addi sp, s0, -16 (32 bits); ret: sp from the frame pointer
        Row{"RefusedStackPointerFromTheFramePointer",
            {0x0113, 0xff04, 0x8082},
            Frame::kCaller,
            kNone},
        Row{"RefusedFramePointerBelowTheStackPointer", {0x4554}, Frame::kBelowTheSp, kNone},
        Row{"RefusedFramePointerThatIsNoAddress", {0x4554}, Frame::kNotAnAddress, kNone}),
    arch_test::RowName());

}  // namespace
