// The IBM Z fault rules on made-up contexts: each instruction form that
// tells that the return register (r14) holds the return address of a
// routine without its record, the forms where the record is whole, which
// the rules must leave alone, and the registers the fault context is read
// from: the program status word's address, the stack pointer (r15) and the
// back chain it names.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "tests/arch/made_up_machine.h"

namespace {

using arch_test::kLinkValue;
using arch_test::Machine;

constexpr int kSp = 16;
constexpr int kBackChain = 40;  // the record that the back chain at r15 names

// Where the rules must find the interrupted routine's record.
enum class Record {
  kNamedByTheBackChain,  // the record that the back chain at r15 names
  kSaveArea,             // the save area at r15 itself: saved, the frame not yet allocated
  kCopy,                 // the copy of the entry's r15 in r14, at the store of the back chain
  // A routine that calls nothing, with a frame: its caller's record, the
  // back chain at the stack pointer it was entered with, which r15's back
  // chain (or f0, at the store) names.
  kCallersOfACallNothing,
};

struct Row {
  const char* name;
  std::vector<unsigned char> code;
  bool r14_holds_the_return;
  Record record = Record::kNamedByTheBackChain;
  bool entry_sp_in_f0 = false;  // f0 holds the stack pointer of the entry
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class S390xFaultRules : public ::testing::TestWithParam<Row> {
 protected:
  ucontext_t context_of(const Row& row) {
    machine.place(row.code);
    machine.stack[kSp] = machine.at(kBackChain);
    ucontext_t context = {};
    for (int r = 0; r < 16; ++r) {
      context.uc_mcontext.gregs[r] = 0x7700 + 8 * static_cast<unsigned long>(r);
    }
    context.uc_mcontext.psw.addr = machine.code_address();
    context.uc_mcontext.gregs[15] = machine.at(kSp);
    context.uc_mcontext.gregs[14] = kLinkValue;
    if (row.entry_sp_in_f0) {
      const std::uintptr_t entry_sp = machine.at(kBackChain);
      std::memcpy(&context.uc_mcontext.fpregs.fprs[0].d, &entry_sp, sizeof entry_sp);
    }
    return context;
  }

  Machine machine;
};

TEST_P(S390xFaultRules, GiveTheRegistersAndTheReturnAddress) {
  const Row& row = GetParam();
  const arch_test::Reading reading = arch_test::read(context_of(row));
  EXPECT_EQ(reading.address, machine.code_address());
  EXPECT_EQ(reading.stack_pointer, machine.at(kSp));
  const std::uintptr_t record = row.record == Record::kNamedByTheBackChain ? machine.at(kBackChain)
                                : row.record == Record::kCallersOfACallNothing
                                    ? machine.stack[kBackChain]
                                : row.record == Record::kSaveArea ? machine.at(kSp)
                                                                  : kLinkValue;
  EXPECT_EQ(reading.frame, record);
  EXPECT_EQ(reading.unframed_return, row.r14_holds_the_return ? kLinkValue : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, S390xFaultRules,
    ::testing::Values(
        // stmg %r11,%r15,88(%r15)
        Row{"AtTheEntryStoreMultiple", {0xeb, 0xbf, 0xf0, 0x58, 0x00, 0x24}, true},
        // stmg %r6,%r15,48(%r15)
        Row{"AtTheEntryStoreMultipleOfMore", {0xeb, 0x6f, 0xf0, 0x30, 0x00, 0x24}, true},
        // lgr %r11,%r15
        Row{"OnceTheFramePointerIsSet", {0xb9, 0x04, 0x00, 0xbf}, false},
        // brasl %r14,.+256
        Row{"InTheBodyACall", {0xc0, 0xe5, 0x00, 0x00, 0x00, 0x80}, false},
        // lmg %r11,%r15,248(%r11)
        Row{"BeforeTheReturnTheLoadMultiple",
            {0xeb, 0xbf, 0xb0, 0xf8, 0x00, 0x04, 0x07, 0xfe},
            false},
        Row{"AtTheReturn", {0x07, 0xfe}, true},  // br %r14
        // stmg %r11,%r14,88(%r15): r15 not stored
        Row{"RefusedStoreMultipleShortOfR15", {0xeb, 0xbe, 0xf0, 0x58, 0x00, 0x24}, false},
        // stmg %r11,%r15,88(%r1): not into the save area
        Row{"RefusedStoreMultipleElsewhere", {0xeb, 0xbf, 0x10, 0x58, 0x00, 0x24}, false},
        // lmg %r11,%r15,88(%r15): the same fields, another operation
        Row{"RefusedLoadMultiple", {0xeb, 0xbf, 0xf0, 0x58, 0x00, 0x04}, false},
        Row{"RefusedBranchThroughAnotherRegister", {0x07, 0xf1}, false},  // br %r1
        Row{"RefusedConditionalReturn", {0x07, 0x8e}, false},             // ber %r14
        // After the save: lgr %r14,%r15; lay %r15,-160(%r15); stg %r14,0(%r15)
        Row{"AfterTheSaveTheCopyOfTheStackPointer",
            {0xb9, 0x04, 0x00, 0xef, 0xe3, 0xf0, 0xff, 0x60, 0xff, 0x71, 0xe3, 0xe0, 0xf0, 0x00,
             0x00, 0x24},
            false,
            Record::kSaveArea},
        // lgr %r10,%r2, an argument's move, before the copy and the allocation
        Row{"AfterTheSaveAnArgumentsMove",
            {0xb9, 0x04, 0x00, 0xa2, 0xb9, 0x04, 0x00, 0xef, 0xe3, 0xf0,
             0xff, 0x60, 0xff, 0x71, 0xe3, 0xe0, 0xf0, 0x00, 0x00, 0x24},
            false,
            Record::kSaveArea},
        Row{"AtTheAllocation",
            {0xe3, 0xf0, 0xff, 0x60, 0xff, 0x71, 0xe3, 0xe0, 0xf0, 0x00, 0x00, 0x24},
            false,
            Record::kSaveArea},
        // aghi %r15,-160
        Row{"AtTheAllocationByAddition",
            {0xa7, 0xfb, 0xff, 0x60, 0xe3, 0xe0, 0xf0, 0x00, 0x00, 0x24},
            false,
            Record::kSaveArea},
        Row{"AtTheStoreOfTheBackChain", {0xe3, 0xe0, 0xf0, 0x00, 0x00, 0x24}, false, Record::kCopy},
        // lay %r15,160(%r15): the stack given back
        Row{"RefusedAGivingBackOfTheStack",
            {0xe3, 0xf0, 0xf0, 0xa0, 0x00, 0x71, 0xe3, 0xe0, 0xf0, 0x00, 0x00, 0x24},
            false},
        // A routine that calls nothing: ldgr %f0,%r15; lay %r15,-168(%r15);
        // std %f0,0(%r15); then its body (ahi %r1,1), and its end
        // (lgdr %r15,%f0; br %r14)
        Row{"InARoutineThatCallsNothingBeforeItsAllocation",
            {0xb3, 0xc1, 0x00, 0x0f, 0xe3, 0xf0, 0xff, 0x58, 0xff, 0x71, 0x60, 0x00, 0xf0, 0x00},
            true},
        // The same with its end ahead: still before the allocation
        Row{"InARoutineThatCallsNothingBeforeItsAllocationItsEndAhead",
            {0xb3, 0xc1, 0x00, 0x0f, 0xe3, 0xf0, 0xff, 0x58, 0xff, 0x71,
             0x60, 0x00, 0xf0, 0x00, 0xb3, 0xcd, 0x00, 0xf0, 0x07, 0xfe},
            true},
        Row{"InARoutineThatCallsNothingAtTheStoreOfItsBackChain",
            {0x60, 0x00, 0xf0, 0x00},
            true,
            Record::kCallersOfACallNothing,
            true},
        Row{"InARoutineThatCallsNothingItsBody",
            {0xa7, 0x1a, 0x00, 0x01, 0xb3, 0xcd, 0x00, 0xf0, 0x07, 0xfe},
            true,
            Record::kCallersOfACallNothing},
        // j to its end: the jump followed
        Row{"InARoutineThatCallsNothingAJumpToItsEnd",
            {0xa7, 0xf4, 0x00, 0x04, 0x07, 0x00, 0x07, 0x00, 0xb3, 0xcd, 0x00, 0xf0, 0x07, 0xfe},
            true,
            Record::kCallersOfACallNothing},
        // brasl %r14, then the end: a routine that calls
        Row{"RefusedABodyWithACallBeforeTheEnd",
            {0xc0, 0xe5, 0x00, 0x00, 0x00, 0x80, 0xb3, 0xcd, 0x00, 0xf0, 0x07, 0xfe},
            false},
        // lmg %r11,%r15,248(%r11): a routine that saved its registers
        Row{"RefusedABodyThatLoadsItsRegistersBack",
            {0xeb, 0xbf, 0xb0, 0xf8, 0x00, 0x04, 0xb3, 0xcd, 0x00, 0xf0, 0x07, 0xfe},
            false},
        // brasl %r14 before the allocation: another routine's
        Row{"RefusedAnAllocationPastACall",
            {0xc0, 0xe5, 0x00, 0x00, 0x00, 0x80, 0xe3, 0xf0, 0xff, 0x60, 0xff, 0x71, 0xe3, 0xe0,
             0xf0, 0x00, 0x00, 0x24},
            false}),
    arch_test::RowName());

}  // namespace
