// The symbols that a Windows program's file defines, as the mingw-w64 nm
// lists them, in the order of their addresses.  COFF symbols carry no
// sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct PeSymbol {
  std::uintptr_t address = 0;
  char type = '?';  // nm's letter: T code, D data, B zeroed data, R read-only data, I import
  std::string name;
};

std::vector<PeSymbol> defined_symbols(const std::string& program);

}  // namespace e2e
