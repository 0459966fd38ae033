#include "disassembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "run_program.h"

namespace e2e {

namespace {

// The offset of the local entry point of each routine of `program` that has
// one, by symbol: in the 64-bit POWER ELFv2 ABI a routine that sets up its
// TOC pointer starts with the instructions that do it, and a call from the
// same module skips them, to the local entry.  The symbol table shows the
// symbol's st_other after its size; its bits 5 to 7 give the offset, as
// ((1 << v) >> 2) instructions.  No routine has one on other processors.
std::map<std::string, std::uintptr_t> local_entries(const std::string& program) {
  const std::string table = tool(OBJDUMP_PATH, {"-t", program});
  const std::regex symbol(R"(^[0-9a-f]+ .* F \S+\t[0-9a-f]+ 0x([0-9a-f]+) (\S+)$)");
  std::map<std::string, std::uintptr_t> entries;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, symbol)) {
      const unsigned long other = std::stoul(m[1].str(), nullptr, 16);
      const std::uintptr_t offset = ((std::uintptr_t{1} << ((other >> 5) & 7)) >> 2) * 4;
      if (offset != 0) {
        entries[m[2].str()] = offset;
      }
    }
  }
  return entries;
}

}  // namespace

std::vector<CallSite> calls_in(const std::string& program, const std::string& routine) {
  // One line per instruction, "  ADDRESS:\tMNEMONIC OPERANDS", without the
  // raw bytes, which a long instruction would spread over more lines.  A
  // target is shown as "HEX <symbol>" or "HEX <symbol+0xOFFSET>"; a data
  // reference or an immediate value after '#', ';', '@' or "//", where no
  // call shows its target.
  const std::string listing =
      tool(OBJDUMP_PATH, {"-d", "--no-show-raw-insn", "--disassemble=" + routine, program});
  const std::regex instruction("^ *([0-9a-f]+):\t(.*)$");
  const std::regex target("[0-9a-f]+ <([^>+]+)(\\+0x([0-9a-f]+))?>$");
  const std::map<std::string, std::uintptr_t> entries = local_entries(program);
  // A target inside a routine is a call only at its local entry.
  const auto at_local_entry = [&entries](const std::string& symbol, const std::string& offset) {
    const auto entry = entries.find(symbol);
    return entry != entries.end() && entry->second == std::stoull(offset, nullptr, 16);
  };
  std::vector<CallSite> calls;
  std::istringstream lines(listing);
  std::string line;
  bool last_was_call = false;
  bool in_routine = false;
  while (std::getline(lines, line)) {
    if (line.find("<" + routine + ">:") != std::string::npos) {
      in_routine = true;
      continue;
    }
    std::smatch m;
    if (!in_routine || !std::regex_match(line, m, instruction)) {
      continue;
    }
    const std::uintptr_t address = std::stoull(m[1].str(), nullptr, 16);
    if (last_was_call) {
      calls.back().return_address = address;
    }
    std::string text = m[2].str();
    text = text.substr(0, std::min(text.find_first_of("#;@"), text.find("//")));
    text.erase(text.find_last_not_of(" \t") + 1);
    std::smatch t;
    last_was_call = std::regex_search(text, t, target) && t[1].str() != routine &&
                    (!t[2].matched || at_local_entry(t[1].str(), t[3].str()));
    if (last_was_call) {
      calls.push_back({address, 0, t[1].str()});
    }
  }
  if (!in_routine) {
    ADD_FAILURE() << OBJDUMP_PATH << " shows no routine " << routine << " in " << program;
  }
  return calls;
}

// The longest instruction of any processor, in bytes (x86's).
constexpr std::uintptr_t kLongestInstruction = 15;

std::vector<Routine> routines_in(const std::string& program) {
  const std::string listing = tool(OBJDUMP_PATH, {"-d", "--no-show-raw-insn", program});
  const std::regex header("^([0-9a-f]+) <([^>]+)>:$");
  const std::regex instruction("^ *([0-9a-f]+):\t(.*)$");
  const std::regex target("[0-9a-f]+ <([^>+]+)(\\+0x[0-9a-f]+)?>$");
  const std::map<std::string, std::uintptr_t> entries = local_entries(program);
  std::vector<Routine> routines;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      Routine routine;
      routine.name = m[2].str();
      routine.start = std::stoull(m[1].str(), nullptr, 16);
      const auto entry = entries.find(routine.name);
      routine.local_entry = routine.start + (entry == entries.end() ? 0 : entry->second);
      if (!routines.empty()) {
        routines.back().end = routine.start;
      }
      routines.push_back(routine);
      continue;
    }
    if (routines.empty() || !std::regex_match(line, m, instruction)) {
      continue;
    }
    Instruction i;
    i.address = std::stoull(m[1].str(), nullptr, 16);
    i.text = m[2].str();
    std::replace(i.text.begin(), i.text.end(), '\t', ' ');
    i.text.erase(i.text.find_last_not_of(' ') + 1);
    // A target as calls_in finds it: never one in a comment.
    std::string operands =
        i.text.substr(0, std::min(i.text.find_first_of("#;@"), i.text.find("//")));
    operands.erase(operands.find_last_not_of(' ') + 1);
    std::smatch t;
    if (std::regex_search(operands, t, target)) {
      i.target = t[1].str();
    }
    routines.back().code.push_back(i);
  }
  if (routines.empty()) {
    ADD_FAILURE() << OBJDUMP_PATH << " shows no routine in " << program;
  } else if (!routines.back().code.empty()) {
    routines.back().end = routines.back().code.back().address + kLongestInstruction;
  }
  return routines;
}

std::string file_with_symbols(const std::string& program) {
  const std::string full = program + ".full";
  return std::filesystem::exists(full) ? full : program;
}

}  // namespace e2e
