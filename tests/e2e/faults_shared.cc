// Test-only faults, linked into a copy of the program for the end-to-end
// tests.  No real device fails a write and still shows the report on the
// same standard output, so this file's static initialiser swaps entries of
// the operating-system layer and of the line table as the environment asks
// (fault_settings.h).  Without any setting the copy behaves as the program
// does.
#include "faults_shared.h"

#include "system/io_check.h"
#include "textio/inoutres.h"
#include "textio/standard_streams.h"

FaultSettings fault_settings;

namespace {

fake_os::PlanProgress reads;
fake_os::PlanProgress writes;

}  // namespace

fake_os::Fate next_read_fate(size_t count) {
  return fake_os::next_fate(fault_settings.reads, reads, count);
}

fake_os::Fate next_write_fate(size_t count) {
  return fake_os::next_fate(fault_settings.writes, writes, count);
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

// The copy is linked with --wrap for the start-up (tests/e2e/faulty_copy.cmake):
// the routine's call of rtl::start_up comes here.  OUTPUT's capacity is
// set once the start-up has opened the stream, before the routine's first
// write, as a program sets a stream's buffer after opening it.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __real__ZN3rtl8start_upEv();

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __wrap__ZN3rtl8start_upEv() {
  __real__ZN3rtl8start_upEv();
  if (fault_settings.output_buffer > 0) {
    rtl::OUTPUT.BUFCAPACITY = fault_settings.output_buffer;
  }
}

namespace {

struct InstallFaults {
  InstallFaults() {
    fault_settings = fault_settings_from_env(kFamilyError);
    if (fault_settings.fail_line_table) {
      rtl::line_table.find = somma_test_failing_find;
    }
    install_family_faults();
  }
};

const InstallFaults kInstallFaults;

}  // namespace
