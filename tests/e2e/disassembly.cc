#include "disassembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "run_program.h"

namespace e2e {

std::vector<CallSite> calls_in(const std::string& program, const std::string& routine) {
  // One line per instruction, "  ADDRESS:\tMNEMONIC OPERANDS", without the
  // raw bytes, which a long instruction would spread over more lines.  A
  // target is shown as "HEX <symbol>" or "HEX <symbol+0xOFFSET>"; a data
  // reference or an immediate value after '#', ';', '@' or "//", where no
  // call shows its target.
  const std::string listing =
      tool(OBJDUMP_PATH, {"-d", "--no-show-raw-insn", "--disassemble=" + routine, program});
  const std::regex instruction("^ *([0-9a-f]+):\t(.*)$");
  const std::regex target("[0-9a-f]+ <([^>+]+)>$");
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
    last_was_call = std::regex_search(text, t, target) && t[1].str() != routine;
    if (last_was_call) {
      calls.push_back({address, 0, t[1].str()});
    }
  }
  if (!in_routine) {
    ADD_FAILURE() << OBJDUMP_PATH << " shows no routine " << routine << " in " << program;
  }
  return calls;
}

std::string file_with_symbols(const std::string& program) {
  const std::string full = program + ".full";
  return std::filesystem::exists(full) ? full : program;
}

}  // namespace e2e
