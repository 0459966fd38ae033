// The lookup in a program file that carries no debug line table: nothing in
// this program is compiled with debug information, and it is linked
// statically, as the program is, so that the lookup reads this file alone.
// Such a file is one whose table cannot be found, however complete its
// symbol table is.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/backtrace_str.h"
#include "report/line_info.h"
#include "tests/report/report_fixture.h"
#include "textio/inoutres.h"

namespace report_test {
namespace {

// True when the ELF file, of the class whose headers are Ehdr and Shdr, has
// a section named .debug_info.
template <typename Ehdr, typename Shdr>
bool has_section_debug_info(const std::vector<char>& file) {
  Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  std::vector<Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(Shdr));
  const char* names = file.data() + sections[header.e_shstrndx].sh_offset;
  return std::ranges::any_of(sections, [names](const Shdr& s) {
    return std::strcmp(names + s.sh_name, ".debug_info") == 0;
  });
}

// True when the program file has a section named .debug_info; the file is
// read in its own class, 32-bit or 64-bit.
bool has_debug_info() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
    ADD_FAILURE() << "the program file is not an ELF file";
    return true;
  }
  switch (file[EI_CLASS]) {
    case ELFCLASS32:
      return has_section_debug_info<Elf32_Ehdr, Elf32_Shdr>(file);
    case ELFCLASS64:
      return has_section_debug_info<Elf64_Ehdr, Elf64_Shdr>(file);
    default:
      ADD_FAILURE() << "unknown ELF class " << static_cast<int>(file[EI_CLASS]);
      return true;
  }
}

__attribute__((noinline)) int routine_with_a_symbol(int x) { return 3 * x + 1; }

TEST(NoLineTableTest, LookupFailsAndEveryLineIsPlain) {
  ASSERT_FALSE(has_debug_info()) << "the premise: this program has no debug line table";
  ReportState state;
  EXPECT_EQ(routine_with_a_symbol(1), 4);
  // Its second byte, so that the byte looked up is the routine's first.
  const auto address = reinterpret_cast<std::uintptr_t>(&routine_with_a_symbol) + 1;

  rtl::SHORTSTRING<255> routine;
  rtl::SHORTSTRING<255> source;
  rtl::append(routine, rtl::literal("left over"));
  rtl::LONGINT line = 99;
  EXPECT_FALSE(rtl::GETLINEINFO(code_address(address), routine, source, line));
  EXPECT_EQ(str(routine), "");
  EXPECT_EQ(str(source), "");
  EXPECT_EQ(line, 0);
  EXPECT_EQ(rtl::INOUTRES, 0);

  rtl::BACKTRACESTRFUNC = rtl::STABBACKTRACESTR;
  EXPECT_EQ(str(rtl::BACKTRACESTRFUNC(code_address(address))), plain_line(address));
  EXPECT_EQ(rtl::BACKTRACESTRFUNC, rtl::SYSBACKTRACESTR);
}

}  // namespace
}  // namespace report_test
