// The source position of an address, as the debug line table gives it:
// addr2line reads the table of an ELF and of a PE program file alike.
#include <sstream>

#include "program_file.h"
#include "run_program.h"

namespace e2e {

std::string source_position(const std::string& program, std::uintptr_t address) {
  std::ostringstream hex;
  hex << "0x" << std::hex << address;
  std::string answer = tool(ADDR2LINE_PATH, {"-e", program, hex.str()});
  // "/dir/file.cc:10", then a newline, or " (discriminator 1)" first.
  answer = answer.substr(0, answer.find_first_of(" \n"));
  const std::size_t slash = answer.rfind('/');
  return slash == std::string::npos ? answer : answer.substr(slash + 1);
}

}  // namespace e2e
