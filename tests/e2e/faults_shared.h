// What the faulty copies of the program share on every platform family: the
// settings (fault_settings.h), the fate of each call that they deal by
// their plans, and the line lookup that fails.  Each family's file
// (faults_posix.cc, faults_windows.cc) makes the calls meet their fates its
// own way.  C headers only: the copy is built like the program, against its
// C library alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "fault_settings.h"
#include "report/line_info.h"
#include "tests/support/fault_plan.h"

// The settings the copy runs by, read before the program starts.
extern FaultSettings fault_settings;

// The fate of the next read of standard input, and of the next write of
// standard output, that asks for `count` bytes.
fake_os::Fate next_read_fate(size_t count);
fake_os::Fate next_write_fate(size_t count);

// The family's part, in its own file: the error number a planned failure
// gives where the settings name none, and the entries of its layer's table
// that it swaps for calls that meet their fates.
extern const int kFamilyError;
void install_family_faults();

// The line lookup with SOMMA_TEST_FAIL_LINE_TABLE=1: the first lookup
// raises run-time error 100, as a read of the table that fails after it
// was opened would; the others look up as the program's own does.  With C
// linkage, so that the tests find it in the program's symbol table under
// this name: the second report's error address lies in its code.
extern "C" bool somma_test_failing_find(uintptr_t pc, rtl::LineTableEntry& found);
