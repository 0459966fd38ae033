// A made-up stack and code for a processor's fault rules to read
// (arch/fault_context.h): the words of a stack, instructions at a code
// address, and what the rules make of a register context that points into
// them.  Each processor's table (tests/arch/<processor>/) fills in the
// context as its kernel would.
#pragma once

#include <gtest/gtest.h>
#include <ucontext.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "arch/fault_context.h"

namespace arch_test {

// Values that stand for return addresses into the program's code: the link
// register's, and those of the stack's words, all distinct, and far below
// the stack as code lies.
inline constexpr std::uintptr_t kLinkValue = 0x4a1c0;
inline constexpr std::uintptr_t stack_value(int word) {
  return 0x40000 + 0x100 * static_cast<std::uintptr_t>(word);
}

struct Machine {
  static constexpr int kWords = 96;

  Machine() {
    for (int i = 0; i < kWords; ++i) {
      stack[i] = stack_value(i);
    }
  }

  // The address of stack word i.
  std::uintptr_t at(int i) const { return reinterpret_cast<std::uintptr_t>(&stack[i]); }

  // The instructions at the code address, in the units the processor reads
  // them in (bytes, halves or words, in the machine's byte order).
  template <typename Unit>
  void place(const std::vector<Unit>& units) {
    ASSERT_LE(units.size() * sizeof(Unit), sizeof code);
    std::memcpy(code, units.data(), units.size() * sizeof(Unit));
  }
  std::uintptr_t code_address() const { return reinterpret_cast<std::uintptr_t>(code); }

  alignas(16) std::uintptr_t stack[kWords];
  // Zeros after the row's instructions: on every processor an instruction
  // that no rule takes for one it knows.
  alignas(16) unsigned char code[256] = {};
};

// What the rules make of a context.
struct Reading {
  std::uintptr_t address;
  std::uintptr_t stack_pointer;
  std::uintptr_t frame;
  std::uintptr_t unframed_return;
};

inline Reading read(const ucontext_t& context) {
  return Reading{reinterpret_cast<std::uintptr_t>(rtl::fault_address(context)),
                 reinterpret_cast<std::uintptr_t>(rtl::fault_stack_pointer(context)),
                 reinterpret_cast<std::uintptr_t>(rtl::fault_frame(context)),
                 reinterpret_cast<std::uintptr_t>(rtl::unframed_return_address(context))};
}

// The name a row gives its test.
struct RowName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

}  // namespace arch_test
