// The frame record that a RISC-V fault context gives, for a routine that
// keeps a whole record and for one that calls nothing and saves no return
// address, on a stack made up here.
#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>

#include "arch/fault_context.h"
#include "arch/frame_words.h"

namespace {

// A routine's frame from words[2] (its stack pointer) to words[8] (its
// frame pointer), the caller's frame ending at words[16].
struct MadeUpStack {
  std::uintptr_t words[32] = {};

  std::uintptr_t at(int word) const { return reinterpret_cast<std::uintptr_t>(&words[word]); }
};

// The word of a frame record at `offset` words from it, as the walk reads
// it.
std::uintptr_t word(void* record, int offset) {
  return static_cast<std::uintptr_t*>(record)[offset];
}

// The fault context of that routine, its frame pointer `top`.
void set_registers(ucontext_t& context, const MadeUpStack& stack, std::uintptr_t top) {
  context.uc_mcontext.__gregs[REG_SP] = stack.at(2);
  context.uc_mcontext.__gregs[REG_S0] = top;
  context.uc_mcontext.__gregs[REG_RA] = 0x10ABC;
}

TEST(RiscvFaultContext, WholeRecordIsTheFrameItself) {
  MadeUpStack stack;
  stack.words[7] = 0x10500;       // the return address, into the code
  stack.words[6] = stack.at(16);  // the caller's frame
  ucontext_t context = {};
  set_registers(context, stack, stack.at(8));
  void* record = rtl::fault_frame(context);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record), stack.at(8));
  EXPECT_EQ(word(record, rtl::kCallerAddrWord), 0x10500U);
  EXPECT_EQ(word(record, rtl::kCallerFrameWord), stack.at(16));
}

TEST(RiscvFaultContext, RoutineThatSavesNoReturnAddressGivesTheLinkRegister) {
  MadeUpStack stack;
  stack.words[7] = stack.at(16);  // the caller's frame, where a record has its return address
  stack.words[6] = 0x10500;       // a stale word: no part of this frame's record
  ucontext_t context = {};
  set_registers(context, stack, stack.at(8));
  void* record = rtl::fault_frame(context);
  EXPECT_EQ(word(record, rtl::kCallerAddrWord), 0x10ABCU);
  EXPECT_EQ(word(record, rtl::kCallerFrameWord), stack.at(16));
}

TEST(RiscvFaultContext, FramePointerThatNamesNoFrameIsLeftAsItIs) {
  MadeUpStack stack;
  ucontext_t context = {};
  set_registers(context, stack, stack.at(1));  // below the stack pointer
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rtl::fault_frame(context)), stack.at(1));
  set_registers(context, stack, 0x10500);  // a value, not an address on the stack
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rtl::fault_frame(context)), 0x10500U);
}

}  // namespace
