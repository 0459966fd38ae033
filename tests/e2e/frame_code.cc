#include "frame_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

// The processor's file of forms, which the settings name; none where the
// end-to-end tests do not run the program under a debugger.
#if !defined(FRAME_CODE_PATH)
#define FRAME_CODE_PATH ""
#endif

namespace e2e {

namespace {

// Past this many instructions after the release, the return window ends
// even where no instruction that leaves is found.
constexpr std::size_t kLongestReturn = 16;

bool is(const Instruction& i, const std::regex& form) { return std::regex_search(i.text, form); }

// An instruction that leaves: a return, or a jump whose target is another
// routine or no routine the disassembler names (a register's).
bool leaves(const Routine& routine, const Instruction& i, const FrameCode& forms) {
  return is(i, forms.leaves) && i.target != routine.name;
}

}  // namespace

FrameCode frame_code() {
  FrameCode forms;
  const char* const path = FRAME_CODE_PATH;
  std::ifstream file(path);
  std::map<std::string, std::string> found;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) {
      found[line.substr(0, blank)] = line.substr(line.find_first_not_of(' ', blank));
    }
  }
  for (const char* name : {"made", "released", "leaves", "calls"}) {
    if (!found.contains(name)) {
      ADD_FAILURE() << path << " gives no form '" << name << "'";
      return forms;
    }
  }
  forms.made = std::regex(found["made"]);
  forms.released = std::regex(found["released"]);
  forms.leaves = std::regex(found["leaves"]);
  forms.calls = std::regex(found["calls"]);
  forms.read = true;
  return forms;
}

std::vector<std::uintptr_t> unframed_instructions(const Routine& routine, const FrameCode& forms) {
  const std::vector<Instruction>& code = routine.code;
  std::set<std::uintptr_t> stops;
  const auto made = std::find_if(code.begin(), code.end(),
                                 [&](const Instruction& i) { return is(i, forms.made); });
  if (made == code.end()) {
    for (std::size_t k = 0; k < code.size() && k < 2; ++k) {
      stops.insert(code[k].address);
    }
    for (const Instruction& i : code) {
      if (leaves(routine, i, forms)) {
        stops.insert(i.address);
      }
    }
    return {stops.begin(), stops.end()};
  }
  for (auto i = code.begin(); i <= made + 1 && i != code.end(); ++i) {
    stops.insert(i->address);
  }
  for (auto release = made + 1; release < code.end(); ++release) {
    if (!is(*release, forms.released)) {
      continue;
    }
    for (auto i = release; i != code.end() && i - release < static_cast<long>(kLongestReturn);
         ++i) {
      stops.insert(i->address);
      if (leaves(routine, *i, forms)) {
        break;
      }
    }
  }
  return {stops.begin(), stops.end()};
}

bool follows_a_call(const Routine& routine, std::uintptr_t address, const FrameCode& forms) {
  const std::vector<Instruction>& code = routine.code;
  // The last instruction before the address, which must end at it: a call
  // that ends the routine returns to the byte after its code.
  const auto after = std::find_if(code.begin(), code.end(),
                                  [&](const Instruction& i) { return i.address >= address; });
  if (after == code.begin() || (after != code.end() && after->address != address)) {
    return false;
  }
  return is(*(after - 1), forms.calls);
}

}  // namespace e2e
