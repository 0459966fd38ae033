// The name the line lookup is given for the program's own file on Windows:
// the module's whole name, in the \\?\ form that opens at any length, and in
// UTF-8, which the open the lookup reaches it by turns back into UTF-16.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "report/program_file.h"

namespace {

std::string utf8(const std::wstring& wide) {
  std::string bytes(4 * wide.size(), '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()),
                                    bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

TEST(ProgramFileName, IsTheModulesNameInItsLongForm) {
  std::wstring module(32768, L'\0');
  module.resize(GetModuleFileNameW(nullptr, module.data(), 32768));
  ASSERT_FALSE(module.empty());
  const char* name = rtl::program_file_name();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), "\\\\?\\" + utf8(module));
}

// The name opens the module's file: libbacktrace's open is this one.
TEST(ProgramFileName, OpensByTheOpenTheLookupCalls) {
  const int fd = open(rtl::program_file_name(), O_RDONLY | O_BINARY);
  ASSERT_GE(fd, 0);
  char magic[2] = {};
  EXPECT_EQ(_read(fd, magic, 2), 2);
  EXPECT_EQ(std::string(magic, 2), "MZ");
  _close(fd);
}

}  // namespace
