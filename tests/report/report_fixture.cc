#include "tests/report/report_fixture.h"

#include "textio/inoutres.h"
#include "textio/standard_streams.h"

namespace report_test {

namespace {

FakeLineTable* current = nullptr;

// Copies without a temporary string: the fake must not allocate while the
// report is written.
void copy_into(rtl::SHORTSTRING<255>& s, const std::string& from) {
  s.length = 0;
  rtl::append(
      s, rtl::Text{from.data(), static_cast<std::uint8_t>(from.size() > 255 ? 255 : from.size())});
}

bool fake_find(std::uintptr_t pc, rtl::LineTableEntry& found) {
  FakeLineTable& table = *current;
  ++table.calls;
  table.last_pc = pc;
  table.maker_during_find = rtl::BACKTRACESTRFUNC;
  // Filled in even when failing: a failed lookup must not pass any of it on.
  found.routine.length = 0;
  found.source.length = 0;
  found.line = 0;
  if (table.only_pc == 0 || table.only_pc == pc) {
    copy_into(found.routine, table.routine);
    copy_into(found.source, table.source);
    found.line = table.line;
  }
  return table.succeed;
}

void fake_close() { ++current->closes; }

}  // namespace

void ReportState::reset() {
  rtl::BACKTRACESTRFUNC = rtl::SYSBACKTRACESTR;
  rtl::line_table = rtl::kProgramFileLineTable;
  rtl::INOUTRES = 0;
  rtl::ERRNO = 0;
  for (rtl::TEXTREC* f : {&rtl::INPUT, &rtl::OUTPUT, &rtl::ERROUTPUT, &rtl::STDOUT, &rtl::STDERR}) {
    rtl::ASSIGN(*f);
  }
}

FakeLineTable::FakeLineTable() {
  current = this;
  rtl::line_table = rtl::LineTableCalls{fake_find, fake_close};
}

FakeLineTable::~FakeLineTable() {
  rtl::line_table = rtl::kProgramFileLineTable;
  current = nullptr;
}

}  // namespace report_test
