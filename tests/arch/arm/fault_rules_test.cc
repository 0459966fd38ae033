// The 32-bit ARM fault rules on made-up contexts: each instruction form
// that tells that the link register holds the return address of a routine
// without its frame record (at the push, after the instructions that may
// come before it, at the add that points fp at the record, at the return,
// and all through a routine that calls nothing and pushed fp alone), the
// forms where the record is whole or that tell nothing, which the rules
// must leave alone, and the registers the fault context is read from.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/arch/made_up_machine.h"

namespace {

using arch_test::kLinkValue;
using arch_test::Machine;

constexpr int kSp = 16;
constexpr int kOwn = 24;     // fp of the routine, at its record
constexpr int kCaller = 40;  // fp of its caller

constexpr std::uint32_t kPush = 0xe92d4800;  // push {fp, lr}
constexpr std::uint32_t kMove = 0xe1a03000;  // mov r3, r0: leaves the frame as it is

struct Row {
  const char* name;
  std::vector<std::uint32_t> code;
  bool own_frame;  // fp is the routine's record, else its caller's
  bool leaf;       // the word at fp is the caller's fp (pushed alone)
  bool link_holds_the_return;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class ArmFaultRules : public ::testing::TestWithParam<Row> {
 protected:
  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    if (row.leaf) {
      machine.stack[kOwn] = machine.at(kCaller);
    }
    ucontext_t context = {};
    context.uc_mcontext.arm_r0 = 0x7700;
    context.uc_mcontext.arm_r3 = 0x7718;
    context.uc_mcontext.arm_r7 = 0x7738;
    context.uc_mcontext.arm_ip = 0x7760;
    context.uc_mcontext.arm_pc = machine.code_address();
    context.uc_mcontext.arm_sp = machine.at(kSp);
    context.uc_mcontext.arm_fp = fp_of(row);
    context.uc_mcontext.arm_lr = kLinkValue;
    return context;
  }

  std::uintptr_t fp_of(const Row& row) const { return machine.at(row.own_frame ? kOwn : kCaller); }

  Machine machine;
};

TEST_P(ArmFaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  // A routine that pushed fp alone gives its caller's record.
  EXPECT_EQ(reading.frame, row.leaf ? machine.at(kCaller) : fp_of(row));
  EXPECT_EQ(reading.unframed_return, row.link_holds_the_return ? kLinkValue : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ArmFaultRules,
    ::testing::Values(
        Row{"AtTheEntryPush", {kPush}, false, false, true},
        Row{"AtTheEntryPushOfMoreRegisters", {0xe92d4830}, false, false, true},  // push {r4, r5,
                                                                                 // fp, lr}
        Row{"AtTheEntryPushOfFpAlone", {0xe52db004}, false, false, true},  // str fp, [sp, #-4]!
        Row{"AtTheEntryALiteralLoadBefore", {0xe59f3070, kPush}, false, false, true},  // ldr r3,
                                                                                       // [pc, #112]
        Row{"AtTheEntryALiteralAddressBefore", {0xe08f3003, kPush}, false, false, true},  // add r3,
                                                                                          // pc, r3
        Row{"AtTheEntryFourBefore", {kMove, kMove, kMove, kMove, kPush}, false, false, true},
        Row{"AfterThePushTheAddOfFp", {0xe28db004}, false, false, true},    // add fp, sp, #4
        Row{"OnceTheFramePointerIsSet", {0xe51b3008}, true, false, false},  // ldr r3, [fp, #-8]
        Row{"InTheBodyACall", {0xeb000010}, true, false, false},            // bl .+72
        Row{"BeforeTheReturnThePop", {0xe8bd8800}, true, false, false},     // pop {fp, pc}
        Row{"AtTheReturn", {0xe12fff1e}, false, false, true},               // bx lr
        Row{"InARoutineThatCallsNothing", {0xe3a03000}, true, true, true},  // mov r3, #0
        Row{"RefusedFiveBefore", {kMove, kMove, kMove, kMove, kMove, kPush}, false, false, false},
        Row{"RefusedConditionalPush", {0x192d4800}, false, false, false},  // pushne {fp, lr}
        Row{"RefusedStoreBeforeThePush", {0xe5823000, kPush}, false, false, false},  // str r3, [r2]
        Row{"RefusedWriteOfFpBeforeThePush", {0xe1a0b00d, kPush}, false, false, false},  // mov fp,
                                                                                         // sp
        Row{"RefusedBranchBeforeThePush", {0xea000000, kPush}, false, false, false},     // b .+8
        Row{"RefusedBranchThroughAnotherRegister", {0xe12fff13}, false, false, false}),  // bx r3
    arch_test::RowName());

// A word at fp that is fp itself, or lies below it, is no caller's frame
// pointer (the callers' frames lie above): the routine's record is whole,
// and lr tells nothing.
TEST(ArmFaultRulesWordAtFp, AtOrBelowFpIsNoCallersFrame) {
  for (const int word : {kOwn, kSp}) {
    Machine machine;
    machine.place(std::vector<std::uint32_t>{0xe3a03000});  // mov r3, #0
    machine.stack[kOwn] = machine.at(word);
    ucontext_t context = {};
    context.uc_mcontext.arm_pc = machine.code_address();
    context.uc_mcontext.arm_sp = machine.at(kSp);
    context.uc_mcontext.arm_fp = machine.at(kOwn);
    context.uc_mcontext.arm_lr = kLinkValue;
    const arch_test::Reading reading = arch_test::read(context);
    EXPECT_EQ(reading.frame, machine.at(kOwn)) << "the word at fp is fp's word " << word;
    EXPECT_EQ(reading.unframed_return, 0U) << "the word at fp is fp's word " << word;
  }
}

}  // namespace
