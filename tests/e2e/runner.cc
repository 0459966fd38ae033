#include "runner.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

// The build names the runner's words and what its environment holds, as
// initialisers (tests/e2e/runner.cmake): each entry of the environment is
// NAME=value, set as it is, or NAME, a variable of this process's
// environment handed on.  A test program that names no words starts its
// programs itself.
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
  if (!use_runner || runner().empty()) {
    return all;
  }
  const auto set_by_env = [&env](const std::string& name) {
    return std::any_of(env.begin(), env.end(), [&name](const std::string& entry) {
      return entry.rfind(name + "=", 0) == 0;
    });
  };
  for (const char* setting : std::vector<const char*>{SOMMA_RUNNER_ENVIRONMENT}) {
    const std::string entry = setting;
    const std::size_t equals = entry.find('=');
    const std::string name = entry.substr(0, equals);
    if (set_by_env(name)) {
      continue;
    }
    if (equals != std::string::npos) {
      all.push_back(entry);
    } else if (const char* value = std::getenv(name.c_str())) {
      all.push_back(name + "=" + value);
    }
  }
  return all;
}

namespace {

enum class Call { kRead, kWrite };

long number_as_shown(const std::string& program, Call call) {
  // e_machine follows e_ident and e_type in both ELF classes; the file is
  // in the byte order of the machine, which runs it.
  std::ifstream file(program, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  Elf64_Half type_and_machine[2] = {};
  file.read(reinterpret_cast<char*>(ident), sizeof ident);
  file.read(reinterpret_cast<char*>(type_and_machine), sizeof type_and_machine);
  if (ident[0] == 'M' && ident[1] == 'Z') {
    ADD_FAILURE() << program
                  << " is a Windows program: under Wine no process of it sleeps in a read or a "
                     "write of its standard handles";
    return -1;
  }
  const bool read = call == Call::kRead;
  if (!runner().empty()) {
    return read ? SYS_read : SYS_write;
  }
  switch (type_and_machine[1]) {
    case EM_X86_64:
      return read ? 0 : 1;
    case EM_386:
      return read ? 3 : 4;
    case EM_AARCH64:
      return read ? 63 : 64;
    default:
      ADD_FAILURE() << program << ": no system-call numbers known for ELF machine "
                    << type_and_machine[1];
      return -1;
  }
}

}  // namespace

long read_number_as_shown(const std::string& program) {
  return number_as_shown(program, Call::kRead);
}

long write_number_as_shown(const std::string& program) {
  return number_as_shown(program, Call::kWrite);
}

}  // namespace e2e
