// What the tests learn about a program from its file: where its routines
// lie, whether it is loaded at the addresses it was linked at, and which
// source line holds a code address.
#pragma once

#include <cstdint>
#include <string>

namespace e2e {

struct CodeRange {
  std::uintptr_t start = 0;
  std::uintptr_t size = 0;
  bool holds(std::uintptr_t address) const { return address >= start && address - start < size; }
};

// The symbol's address and size from the file's symbol table (by nm); an
// empty range and a test failure when the file does not define it.
CodeRange symbol(const std::string& program, const std::string& name);

// True for an ELF file of type ET_EXEC: not position-independent, so the
// addresses its symbol table gives are the addresses it runs at.
bool linked_at_fixed_addresses(const std::string& program);

// The width of the program's pointers from its ELF class: 32 or 64 bits;
// 0 and a test failure for a file that is not ELF.
int pointer_bits(const std::string& program);

// The source position (from the debug line table, by addr2line) that holds
// the address, as "file.cc:line" with the file's base name; "??:0" or
// "??:?" when the table does not know it.
std::string source_position(const std::string& program, std::uintptr_t address);

// The symbols the report's addresses are checked against.  COFF (Windows)
// gives C names a leading underscore.
#if !defined(E2E_SYMBOL_PREFIX)
#define E2E_SYMBOL_PREFIX ""
#endif
inline constexpr const char kProgramMain[] = E2E_SYMBOL_PREFIX "_ZN7program4mainEv";
inline constexpr const char kOutermostCall[] = E2E_SYMBOL_PREFIX "rtl_call_outermost";
// The I/O check that main calls after each of its stream operations.
inline constexpr const char kIoCheck[] = E2E_SYMBOL_PREFIX "_ZN3rtl8io_checkEv";
// The faulty copy's line lookup that raises an error (SOMMA_TEST_FAIL_LINE_TABLE).
inline constexpr const char kFailingLookup[] = E2E_SYMBOL_PREFIX "somma_test_failing_find";
// The faulty copy's read that faults (SOMMA_TEST_READ_FAULT_AT).
inline constexpr const char kFaultingRead[] = E2E_SYMBOL_PREFIX "somma_test_faulting_read";
// Its write of standard output that faults (SOMMA_TEST_WRITE_FAULT_AT).
inline constexpr const char kFaultingWrite[] = E2E_SYMBOL_PREFIX "somma_test_faulting_write";

}  // namespace e2e
