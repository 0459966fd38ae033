// The AArch64 fault rules on made-up contexts: each instruction form that
// tells that the link register (x30) holds the return address of a routine
// without its frame record, the forms where the record is whole, which the
// rules must leave alone, and the registers the fault context is read from.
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
constexpr int kFrame = 24;  // x29: the routine's record, or its caller's

struct Row {
  const char* name;
  std::vector<std::uint32_t> code;
  bool link_holds_the_return;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class Aarch64FaultRules : public ::testing::TestWithParam<Row> {
 protected:
  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    ucontext_t context = {};
    for (int r = 0; r < 31; ++r) {
      context.uc_mcontext.regs[r] = 0x7700 + 8 * static_cast<std::uintptr_t>(r);
    }
    context.uc_mcontext.pc = machine.code_address();
    context.uc_mcontext.sp = machine.at(kSp);
    context.uc_mcontext.regs[29] = machine.at(kFrame);
    context.uc_mcontext.regs[30] = kLinkValue;
    return context;
  }

  Machine machine;
};

TEST_P(Aarch64FaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  EXPECT_EQ(reading.frame, machine.at(kFrame));
  EXPECT_EQ(reading.unframed_return, row.link_holds_the_return ? kLinkValue : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Aarch64FaultRules,
    ::testing::Values(
        Row{"AtTheEntryPointerAuthentication", {0xd503233f, 0xa9bf7bfd}, true},  // paciasp
        Row{"AtTheEntryBranchTargetMark", {0xd503245f, 0xa9bf7bfd}, true},       // bti c
        Row{"AtTheEntryStoreOfTheRecord",
            {0xa9bf7bfd, 0x910003fd},
            true},                                                 // stp x29, x30, [sp, #-16]!
        Row{"AtTheEntryStoreOfALargeRecord", {0xa9ac7bfd}, true},  // stp x29, x30, [sp, #-320]!
        Row{"AtTheEntryStoreAtAnOffset", {0xa9017bfd}, true},      // stp x29, x30, [sp, #16]
        Row{"AfterThePushTheMove", {0x910003fd}, true},            // mov x29, sp
        Row{"AfterThePushTheAdd", {0x910043fd}, true},             // add x29, sp, #16
        Row{"OnceTheFramePointerIsSet", {0xf9400be0}, false},      // ldr x0, [sp, #16]
        Row{"InTheBodyACall", {0x94000010}, false},                // bl .+64
        Row{"BeforeTheReturnTheLoadOfTheRecord", {0xa8c17bfd, 0xd65f03c0}, false},  // ldp, ret
        Row{"AtTheReturn", {0xd65f03c0}, true},                                     // ret
        Row{"InARoutineThatCallsNothingItsBody", {0x52800000, 0xa8c17bfd}, false},  // mov w0, #0
        Row{"RefusedReturnThroughAnotherRegister", {0xd65f0200}, false},            // ret x16
        Row{"RefusedStoreOfOtherRegisters", {0xa9bf53f3}, false},      // stp x19, x20, [sp, #-16]!
        Row{"RefusedStoreOfTheRecordElsewhere", {0xa9007bc0}, false},  // stp x0, x30, [x30]
        Row{"RefusedMoveIntoAnotherRegister", {0x910003e0}, false}),   // mov x0, sp
    arch_test::RowName());

}  // namespace
