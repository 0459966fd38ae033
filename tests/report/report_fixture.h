// Shared set-up of the error-report tests.  The backtrace-line maker, the
// line table, the error state, INOUTRES and the standard streams are all
// process-wide, so every test starts from the state the program has at load
// and leaves it so, whatever the test changed or however it failed.
#pragma once

#include <cstdint>
#include <string>

#include "report/backtrace_str.h"
#include "report/line_info.h"
#include "textio/shortstring.h"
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

// A counted view of a test string; the string must outlive the view.
inline rtl::Text text(const std::string& s) {
  return rtl::Text{s.data(), static_cast<std::uint8_t>(s.size())};
}

template <std::uint8_t Capacity>
std::string str(const rtl::SHORTSTRING<Capacity>& s) {
  return std::string(s.chars, s.length);
}

inline std::string str(rtl::Text t) { return {t.chars, t.length}; }

// The plain backtrace line of an address, spelt out independently of the
// library: "  $" and one upper-case hex digit for each 4 bits of a pointer.
std::string plain_line(std::uintptr_t address);

// NOLINTNEXTLINE(performance-no-int-to-ptr): tests make up code addresses on purpose
inline void* code_address(std::uintptr_t a) { return reinterpret_cast<void*>(a); }

}  // namespace report_test
