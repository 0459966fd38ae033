#include "report/program_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace rtl {

namespace {

char name[MAX_PATH + 1];

}  // namespace

// This libbacktrace cannot find the program's file on Windows: it is told.
// A name that does not fit is no name, and the lookup then fails as for a
// file without a table.
const char* program_file_name() {
  const DWORD n = GetModuleFileNameA(nullptr, name, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) {
    return nullptr;
  }
  return name;
}

}  // namespace rtl
