// What the faulty copies of the program share on every platform
// (faults.cc, tests/windows/faults_windows.cc).  C headers only: the copy
// is built like the program, against its C library alone.
#pragma once

#include <stdint.h>

#include "report/line_info.h"

// The number in the environment variable `name`, or `otherwise` when it is
// not set.
long number_from_env(const char* name, long otherwise);

// The line lookup with SOMMA_TEST_FAIL_LINE_TABLE=1: the first lookup
// raises run-time error 100, as a read of the table that fails after it
// was opened would; the others look up as the program's own does.  With C
// linkage, so that the tests find it in the program's symbol table under
// this name: the second report's error address lies in its code.
extern "C" bool somma_test_failing_find(uintptr_t pc, rtl::LineTableEntry& found);
