// Shared set-up of the error-report tests.  The backtrace-line maker, the
// line table, INOUTRES, ERRNO and the standard streams are all
// process-wide, so every test starts from the state the program has at load
// and leaves it so, whatever the test changed or however it failed.
#pragma once

#include <cstdint>
#include <string>

#include "report/backtrace_str.h"
#include "report/line_info.h"
#include "tests/support/frame.h"
#include "tests/support/text.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace report_test {

// Puts the report's globals into their load-time state on construction and
// again on destruction.
class ReportState {
 public:
  ReportState() { reset(); }
  ~ReportState() { reset(); }
  ReportState(const ReportState&) = delete;
  ReportState& operator=(const ReportState&) = delete;

 private:
  static void reset();
};

// A line table that answers what the test chose, and records how it was
// asked.  Installed into rtl::line_table while it lives.
class FakeLineTable {
 public:
  FakeLineTable();
  ~FakeLineTable();
  FakeLineTable(const FakeLineTable&) = delete;
  FakeLineTable& operator=(const FakeLineTable&) = delete;

  // The answer to every find; with `only_pc` set, other program counters are
  // found with empty names and line 0, as addresses outside the program's
  // routine are.
  bool succeed = true;
  std::string routine;
  std::string source;
  rtl::LONGINT line = 0;
  std::uintptr_t only_pc = 0;

  // How it was asked.
  int calls = 0;
  int closes = 0;
  std::uintptr_t last_pc = 0;
  rtl::BACKTRACESTRFUNC_T maker_during_find = nullptr;
};

// Shared with the other tests (tests/support).
using support::code_address;
using support::Frame;
using support::plain_line;
using support::str;
using support::text;

}  // namespace report_test
