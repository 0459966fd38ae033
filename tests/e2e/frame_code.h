// The code by which a routine makes its frame record and releases it, as
// the target's disassembler shows it, and the instructions around it where
// a signal finds the routine without its record: from its first instruction
// until the record is made, and from where the record is released through
// its return.  How each processor writes those instructions is its folder's
// fact (arch/<processor>/frame_code.txt), which the settings name.
#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "disassembly.h"

namespace e2e {

struct FrameCode {
  std::regex made;      // the instruction after which the record is made
  std::regex released;  // the first that releases it
  std::regex leaves;    // a return, or a jump that leaves the routine
  std::regex calls;     // a call, whose next instruction is a return address
  bool read = false;
};

// The forms of the processor's folder; a test failure, and read false, when
// the file is missing or lacks one.
FrameCode frame_code();

// The addresses of `routine` where a signal finds it without its record:
// each instruction from its first through the one that makes the record,
// and one of its body after it; each from the one that releases it through
// the one that leaves.  A routine that never makes a record (a C library
// routine compiled without one): its first two instructions and each one
// that leaves it.
std::vector<std::uintptr_t> unframed_instructions(const Routine& routine, const FrameCode& forms);

// True when the instruction right before `address` in `routine` is a call:
// `address` is one of its return addresses.
bool follows_a_call(const Routine& routine, std::uintptr_t address, const FrameCode& forms);

}  // namespace e2e
