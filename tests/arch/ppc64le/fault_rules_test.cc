// The 64-bit POWER fault rules on made-up contexts: each instruction form
// of a prologue before the stdu and of an epilogue after the frame is given
// back that tells where the return address lies (the link register, or
// word 2 of the caller's frame header at r1 before the mtlr), the forms
// where the frame is allocated or that tell nothing, which the rules must
// leave alone, and the registers the fault context is read from: the next
// instruction address, r1, and the back chain it names.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/arch/made_up_machine.h"

namespace {

using arch_test::kLinkValue;
using arch_test::Machine;
using arch_test::stack_value;

constexpr int kSp = 16;
constexpr int kBackChain = 40;

constexpr std::uint32_t kStdu = 0xf821ffd1;    // stdu r1, -48(r1)
constexpr std::uint32_t kMtlr = 0x7c0803a6;    // mtlr r0
constexpr std::uint32_t kBlr = 0x4e800020;     // blr
constexpr std::uint32_t kLoadR0 = 0xe8010010;  // ld r0, 16(r1)

enum class Gives { kNothing, kLink, kSavedWord };

struct Row {
  const char* name;
  std::vector<std::uint32_t> code;
  Gives gives;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class Ppc64leFaultRules : public ::testing::TestWithParam<Row> {
 protected:
  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    machine.stack[kSp] = machine.at(kBackChain);
    ucontext_t context = {};
    for (int r = 0; r < 48; ++r) {
      context.uc_mcontext.gp_regs[r] = 0x7700 + 8 * static_cast<unsigned long>(r);
    }
    context.uc_mcontext.gp_regs[32] = machine.code_address();
    context.uc_mcontext.gp_regs[1] = machine.at(kSp);
    context.uc_mcontext.gp_regs[36] = kLinkValue;
    return context;
  }

  Machine machine;
};

TEST_P(Ppc64leFaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  EXPECT_EQ(reading.frame, machine.at(kBackChain));
  std::uintptr_t expected = 0;
  if (row.gives == Gives::kLink) {
    expected = kLinkValue;
  } else if (row.gives == Gives::kSavedWord) {
    expected = stack_value(kSp + 2);
  }
  EXPECT_EQ(reading.unframed_return, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Ppc64leFaultRules,
    ::testing::Values(
        // lis r2, 4099; addi r2, r2, 32512; mflr r0; std r28, -32(r1); addis r28, r2, -1;
        // nop; std r0, 16(r1); stdu r1, -64(r1)
        Row{"AtTheEntry",
            {0x3c401003, 0x38427f00, 0x7c0802a6, 0xfb81ffe0, 0x3f82ffff, 0x60000000, 0xf8010010,
             0xf821ffc1},
            Gives::kLink},
        // mr r30, r3; std r0, 16(r1); stdu r1, -48(r1)
        Row{"AfterTheMoveFromTheLinkRegister", {0x7c7e1b78, 0xf8010010, kStdu}, Gives::kLink},
        Row{"AfterTheStoreOfTheLinkRegister", {kStdu}, Gives::kLink},
        // std r2, 24(r1); mr r31, r1
        Row{"OnceTheFrameIsAllocated", {0xf8410018, 0x7c3f0b78}, Gives::kNothing},
        Row{"InTheBodyACall", {0x48000011, 0x60000000}, Gives::kNothing},  // bl .+16; nop
        // addi r1, r31, 48: the frame stands until it has run
        Row{"BeforeTheReturnTheRelease", {0x383f0030, kLoadR0, kMtlr, kBlr}, Gives::kNothing},
        // ld r0, 16(r1); ld r30, -16(r1); ld r31, -8(r1); mtlr r0; blr
        Row{"BeforeTheReturnAfterTheRelease",
            {kLoadR0, 0xebc1fff0, 0xebe1fff8, kMtlr, kBlr},
            Gives::kSavedWord},
        // li r9, 0; stw r9, -32280(r2); ld r0, 16(r1); mtlr r0; blr
        Row{"BeforeTheReturnTheBodyBetween",
            {0x39200000, 0x912281e8, kLoadR0, kMtlr, kBlr},
            Gives::kSavedWord},
        Row{"BeforeTheReturnAtTheMtlr", {kMtlr, kBlr}, Gives::kSavedWord},
        Row{"AtTheReturn", {kBlr}, Gives::kLink},
        // The entry hook, which allocates no frame: its blr, or a load before it
        Row{"InARoutineThatAllocatesNoFrame", {0xe9230008, kBlr}, Gives::kLink},
        Row{"RefusedBranchBeforeTheReturn", {0x41820008, kBlr}, Gives::kNothing},  // beq .+8
        Row{"RefusedOtherWriteOfR1", {0x7ca12b78, kBlr}, Gives::kNothing},         // mr r1, r5
        Row{"RefusedLoadOfR1", {0xe8210000, kBlr}, Gives::kNothing},               // ld r1, 0(r1)
        Row{"RefusedCallThroughTheCountRegister",
            {0x7d8903a6, 0x4e800421},
            Gives::kNothing},  // mtctr; bctrl
        Row{"RefusedAllocationAfterTheMtlr", {kMtlr, kStdu}, Gives::kNothing}),
    arch_test::RowName());

}  // namespace
