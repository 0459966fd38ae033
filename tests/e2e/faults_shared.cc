#include "faults_shared.h"

#include <stdlib.h>

#include "system/io_check.h"
#include "textio/inoutres.h"

long number_from_env(const char* name, long otherwise) {
  const char* value = getenv(name);
  return value != nullptr ? strtol(value, nullptr, 10) : otherwise;
}

extern "C" bool somma_test_failing_find(uintptr_t pc, rtl::LineTableEntry& found) {
  static bool failed = false;
  if (!failed) {
    failed = true;
    rtl::INOUTRES = 100;
    rtl::io_check();
  }
  return rtl::kProgramFileLineTable.find(pc, found);
}
