// The calls that a routine of a program file makes, as the target's own
// disassembler shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct CallSite {
  std::uintptr_t at = 0;
  // The address of the instruction after the call, where the callee
  // returns; 0 for a call that ends the routine (of one that never returns).
  std::uintptr_t return_address = 0;
  std::string callee;  // the symbol that the call names, as the file spells it
};

// The instructions of `routine` in `program` (a file that keeps its symbols)
// that name the start of a routine (or its local entry, where the ABI has
// one) as their target, in the order of their addresses: the calls,
// whatever the processor calls them, found by the target the disassembler
// names.  A test failure, and nothing, when the
// disassembler cannot show the routine.
std::vector<CallSite> calls_in(const std::string& program, const std::string& routine);

// One instruction as the disassembler shows it.
struct Instruction {
  std::uintptr_t address = 0;
  std::string text;    // the mnemonic, one blank, the operands and what follows them
  std::string target;  // the routine that its operand names, as the file spells it; "" for none
};

// A routine of the program file and its code, in the order of its addresses.
struct Routine {
  std::string name;
  std::uintptr_t start = 0;
  // Where a call from the same module enters it: its start, or its local
  // entry where the ABI has one.
  std::uintptr_t local_entry = 0;
  // Where the next routine starts (past the last one's last instruction,
  // the longest instruction any processor has).
  std::uintptr_t end = 0;
  std::vector<Instruction> code;
  bool holds(std::uintptr_t address) const { return address >= start && address < end; }
};

// Every routine of `program` (a file that keeps its symbols) with its code,
// in the order of their addresses, from one run of the disassembler.
std::vector<Routine> routines_in(const std::string& program);

// The file with the whole symbol table that the build keeps beside a
// program whose symbols were stripped (PROGRAM.full), or the program itself
// when it has none beside it.
std::string file_with_symbols(const std::string& program);

}  // namespace e2e
