// The 64-bit x86 fault rules on made-up contexts: each instruction form
// that tells where the return address of a routine without its frame
// record lies (the word at the stack pointer, or the one above it), the
// forms where the record is whole, which the rules must leave alone, and
// the registers the fault context is read from.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/arch/made_up_machine.h"

namespace {

using arch_test::Machine;
using arch_test::stack_value;

constexpr int kSp = 16;      // the stack pointer's word
constexpr int kOwn = 24;     // the routine's own record, once made
constexpr int kCaller = 40;  // its caller's record
constexpr int kNone = -1;

struct Row {
  const char* name;
  std::vector<unsigned char> code;
  bool framed;      // rbp is the routine's own record, else its caller's
  bool pushed;      // the word at the stack pointer is rbp's value
  int return_word;  // the stack word, from the stack pointer, that holds
                    // the return address the rules give, or kNone
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class X8664FaultRules : public ::testing::TestWithParam<Row> {
 protected:
  // The context of a signal at the row's code: every register a value of
  // its own, so that a rule that reads the wrong one reads a wrong value.
  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    if (row.pushed) {
      machine.stack[kSp] = frame_of(row);
    }
    ucontext_t context = {};
    for (int r = 0; r < NGREG; ++r) {
      context.uc_mcontext.gregs[r] = 0x7700 + 8 * static_cast<greg_t>(r);
    }
    context.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(machine.code_address());
    context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(machine.at(kSp));
    context.uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(frame_of(row));
    return context;
  }

  std::uintptr_t frame_of(const Row& row) const { return machine.at(row.framed ? kOwn : kCaller); }

  Machine machine;
};

TEST_P(X8664FaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  EXPECT_EQ(reading.frame, frame_of(row));
  const std::uintptr_t expected = row.return_word == kNone ? 0 : stack_value(kSp + row.return_word);
  EXPECT_EQ(reading.unframed_return, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, X8664FaultRules,
    ::testing::Values(
        Row{"AtTheEntryPush", {0x55, 0x48, 0x89, 0xe5}, false, false, 0},
        Row{"AtTheEntryBranchTargetMark", {0xf3, 0x0f, 0x1e, 0xfa, 0x55}, false, false, 0},
        Row{"AfterThePush", {0x48, 0x89, 0xe5}, false, true, 1},
        Row{"RefusedStaleCopyOfTheFramePointerInTheBody", {0xc9, 0xc3}, true, true, kNone},
        Row{"RefusedPushInTheBody", {0x55, 0xe8, 0x00, 0x01, 0x00, 0x00}, true, false, kNone},
        Row{"OnceTheFramePointerIsSet", {0x48, 0x8b, 0x45, 0xf8}, true, false, kNone},
        Row{"InTheBodyACall", {0xe8, 0x00, 0x01, 0x00, 0x00}, true, false, kNone},
        Row{"BeforeTheReturnPop", {0x5d, 0xc3}, true, false, kNone},
        Row{"BeforeTheReturnLeave", {0xc9, 0xc3}, true, false, kNone},
        Row{"AtTheReturn", {0xc3}, false, false, 0},
        Row{"InARoutineThatCallsNothingItsBody",
            {0x8b, 0x45, 0xfc, 0x5d, 0xc3},
            true,
            false,
            kNone},
        Row{"RefusedPushOfAnotherRegister", {0x53, 0x48, 0x89, 0xe5}, false, false, kNone},
        Row{"RefusedThirtyTwoBitBranchTargetMark",
            {0xf3, 0x0f, 0x1e, 0xfb, 0x55},
            false,
            false,
            kNone},
        Row{"RefusedRepeatedStringStore", {0xf3, 0xab, 0xc3}, false, false, kNone},
        Row{"RefusedReturnFarAway", {0xcb}, false, false, kNone}),
    arch_test::RowName());

}  // namespace
