#include "program_file.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "run_program.h"

namespace e2e {

CodeRange symbol(const std::string& program, const std::string& name) {
  // One nm run per program file and test process.
  static std::map<std::string, std::map<std::string, CodeRange>> tables;
  auto found = tables.find(program);
  if (found == tables.end()) {
    std::map<std::string, CodeRange>& table = tables[program];
    std::istringstream lines(tool(NM_PATH, {"-S", "--defined-only", program}));
    std::string line;
    while (std::getline(lines, line)) {
      // "address size type name"; symbols without a size have three fields.
      std::istringstream fields(line);
      std::string address;
      std::string size;
      std::string type;
      std::string symbol;
      if (fields >> address >> size >> type >> symbol) {
        table[symbol] = {static_cast<std::uintptr_t>(std::stoull(address, nullptr, 16)),
                         static_cast<std::uintptr_t>(std::stoull(size, nullptr, 16))};
      }
    }
    found = tables.find(program);
  }
  const auto symbol = found->second.find(name);
  if (symbol == found->second.end()) {
    ADD_FAILURE() << program << " defines no sized symbol " << name;
    return {};
  }
  return symbol->second;
}

namespace {

// Reads the ELF identification at the start of the program file into
// `ident`; false, and a test failure, for a file that is not ELF.
bool read_elf_ident(const std::string& program, std::ifstream& file,
                    unsigned char (&ident)[EI_NIDENT]) {
  file.read(reinterpret_cast<char*>(ident), sizeof ident);
  if (!file || ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 ||
      ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3) {
    ADD_FAILURE() << program << " is not an ELF file";
    return false;
  }
  return true;
}

}  // namespace

bool linked_at_fixed_addresses(const std::string& program) {
  std::ifstream file(program, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!read_elf_ident(program, file, ident)) {
    return false;
  }
  // e_type follows e_ident in both ELF classes, in the byte order of the
  // program's processor, which need not be the order of the machine the
  // tests run on.
  unsigned char bytes[2] = {};
  file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  const bool big_endian = ident[EI_DATA] == ELFDATA2MSB;
  const unsigned type = big_endian ? bytes[0] * 256U + bytes[1] : bytes[1] * 256U + bytes[0];
  return file && type == ET_EXEC;
}

int pointer_bits(const std::string& program) {
  std::ifstream file(program, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!read_elf_ident(program, file, ident)) {
    return 0;
  }
  switch (ident[EI_CLASS]) {
    case ELFCLASS32:
      return 32;
    case ELFCLASS64:
      return 64;
    default:
      ADD_FAILURE() << program << " has an unknown ELF class " << static_cast<int>(ident[EI_CLASS]);
      return 0;
  }
}

}  // namespace e2e
