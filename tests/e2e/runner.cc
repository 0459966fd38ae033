#include "runner.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cstdlib>
#include <fstream>

// The build names the runner's words and the variables handed to it, as
// initialisers (tests/e2e/host/CMakeLists.txt); a test program that names
// none starts its programs itself.
#if !defined(SOMMA_RUNNER_WORDS)
#define SOMMA_RUNNER_WORDS
#endif
#if !defined(SOMMA_RUNNER_ENVIRONMENT)
#define SOMMA_RUNNER_ENVIRONMENT
#endif

namespace e2e {

namespace {

const std::vector<std::string>& runner() {
  static const std::vector<std::string> words = {SOMMA_RUNNER_WORDS};
  return words;
}

}  // namespace

std::vector<std::string> command_line(const std::string& program,
                                      const std::vector<std::string>& args, bool use_runner) {
  std::vector<std::string> line;
  if (use_runner) {
    line = runner();
  }
  line.push_back(program);
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

std::vector<std::string> environment(const std::vector<std::string>& env, bool use_runner) {
  std::vector<std::string> all = env;
  if (use_runner && !runner().empty()) {
    for (const char* name : std::vector<const char*>{SOMMA_RUNNER_ENVIRONMENT}) {
      if (const char* value = std::getenv(name)) {
        all.push_back(std::string(name) + "=" + value);
      }
    }
  }
  return all;
}

long read_number_as_shown(const std::string& program) {
  if (!runner().empty()) {
    return SYS_read;
  }
  // e_machine follows e_ident and e_type in both ELF classes; the file is
  // in the byte order of the machine, which runs it.
  std::ifstream file(program, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  Elf64_Half type_and_machine[2] = {};
  file.read(reinterpret_cast<char*>(ident), sizeof ident);
  file.read(reinterpret_cast<char*>(type_and_machine), sizeof type_and_machine);
  switch (type_and_machine[1]) {
    case EM_X86_64:
      return 0;
    case EM_386:
      return 3;
    case EM_AARCH64:
      return 63;
    default:
      ADD_FAILURE() << program << ": no read number known for ELF machine " << type_and_machine[1];
      return -1;
  }
}

}  // namespace e2e
