// What the tests learn about a Windows program from its PE file, with the
// mingw-w64 binutils.  COFF symbols carry no sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "pe_symbols.h"
#include "program_file.h"
#include "run_program.h"

namespace e2e {

namespace {

// The address ranges of the file's sections, from objdump's section headers:
// "Idx Name Size VMA LMA File-off Algn".
std::vector<CodeRange> section_ranges(const std::string& program) {
  std::vector<CodeRange> sections;
  std::istringstream lines(tool(OBJDUMP_PATH, {"-h", program}));
  std::string line;
  const std::regex header(R"(^\s*\d+\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, header)) {
      sections.push_back({static_cast<std::uintptr_t>(std::stoull(m[2].str(), nullptr, 16)),
                          static_cast<std::uintptr_t>(std::stoull(m[1].str(), nullptr, 16))});
    }
  }
  return sections;
}

// A symbol reaches up to the next symbol or the end of its section,
// whichever comes first.
std::map<std::string, CodeRange> symbol_table(const std::string& program) {
  const std::vector<CodeRange> sections = section_ranges(program);
  const std::vector<PeSymbol> symbols = defined_symbols(program);
  std::map<std::string, CodeRange> table;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const std::uintptr_t start = symbols[i].address;
    for (const CodeRange& section : sections) {
      if (section.holds(start)) {
        std::uintptr_t end = section.start + section.size;
        for (std::size_t j = i + 1; j < symbols.size(); ++j) {
          if (symbols[j].address > start) {
            end = std::min(end, symbols[j].address);
            break;
          }
        }
        table[symbols[i].name] = {start, end - start};
      }
    }
  }
  return table;
}

}  // namespace

std::vector<PeSymbol> defined_symbols(const std::string& program) {
  std::vector<PeSymbol> symbols;
  std::istringstream lines(tool(NM_PATH, {"-n", "--defined-only", program}));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address;
    std::string type;
    std::string name;
    if (fields >> address >> type >> name && type.size() == 1) {
      symbols.push_back(
          {static_cast<std::uintptr_t>(std::stoull(address, nullptr, 16)), type[0], name});
    }
  }
  return symbols;
}

CodeRange symbol(const std::string& program, const std::string& name) {
  // One nm run per program file and test process.
  static std::map<std::string, std::map<std::string, CodeRange>> tables;
  auto found = tables.find(program);
  if (found == tables.end()) {
    found = tables.emplace(program, symbol_table(program)).first;
  }
  const auto symbol = found->second.find(name);
  if (symbol == found->second.end()) {
    ADD_FAILURE() << program << " defines no symbol " << name << " in a section";
    return {};
  }
  return symbol->second;
}

// Not relocatable: no DYNAMIC_BASE (0x40) among the DLL characteristics, so
// the program runs at the base its symbol addresses assume.
bool linked_at_fixed_addresses(const std::string& program) {
  const std::string header = tool(OBJDUMP_PATH, {"-p", program});
  std::smatch m;
  if (!std::regex_search(header, m, std::regex("DllCharacteristics\\s+([0-9a-fA-F]+)"))) {
    ADD_FAILURE() << program << " shows no DllCharacteristics";
    return false;
  }
  return (std::stoul(m[1].str(), nullptr, 16) & 0x40) == 0;
}

// The width of the program's pointers from its optional header's magic
// number, as objdump prints it: 010b is PE32, 020b PE32+.
int pointer_bits(const std::string& program) {
  const std::string header = tool(OBJDUMP_PATH, {"-p", program});
  std::smatch m;
  if (!std::regex_search(header, m, std::regex("\nMagic\\s+([0-9a-f]+)"))) {
    ADD_FAILURE() << program << " is not a PE file: " << header.substr(0, 200);
    return 0;
  }
  if (m[1].str() == "010b") {
    return 32;
  }
  if (m[1].str() == "020b") {
    return 64;
  }
  ADD_FAILURE() << program << " has an unknown PE magic " << m[1].str();
  return 0;
}

}  // namespace e2e
