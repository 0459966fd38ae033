// The Windows part of the faulty copy of the program (faults_shared.h), run
// under Wine by the end-to-end tests: the reads of standard input and the
// writes of standard output meet the fates that the plans deal them, a
// failure as FALSE with the planned error for the layer's GetLastError, a
// memory fault as a read of memory that cannot be read; and the file-type
// test answers as SOMMA_TEST_STDOUT_DEVICE asks.  Windows calls are never
// interrupted, and a console's output cannot be stopped from the program:
// an interruption moves nothing, as in the layer's fake, and a held write
// writes on.  Beside the plans, a read may raise an exception, change a
// page's protection or take a console control event, and the exit may
// raise an exception once the fault handler is withdrawn
// (fault_settings.h).
#include <stdint.h>

#include "faults_shared.h"
#include "system/fault_handler.h"
#include "system/interrupt_windows.h"
#include "textio/os_windows.h"

const int kFamilyError = ERROR_GEN_FAILURE;

namespace {

using fake_os::Fate;
using fake_os::MemoryFault;
using fake_os::Outcome;

// The error of the call that has just failed by its plan; 0 when the last
// call did not.
DWORD planned_error = 0;

bool is_standard(HANDLE handle, DWORD which) { return handle == GetStdHandle(which); }

DWORD WINAPI last_error() {
  return planned_error != 0 ? planned_error : rtl::kRealOsCalls.get_last_error();
}

DWORD WINAPI file_type_faking(HANDLE handle) {
  const DWORD type = rtl::kRealOsCalls.get_file_type(handle);
  return is_standard(handle, STD_OUTPUT_HANDLE) ? FILE_TYPE_CHAR : type;
}

}  // namespace

// With C linkage, so that the tests find them in the program's symbol table:
// the report's error address lies in the code of the read's or the write's.
// Real calls with frames of their own, which the frame walk starts from.
extern "C" __attribute__((noipa)) int somma_test_faulting_read(const volatile int* nowhere) {
  return *nowhere;
}

extern "C" __attribute__((noipa)) int somma_test_faulting_write(const volatile int* nowhere) {
  return *nowhere;
}

// Raises the exception of `code`, from a frame of its own as the faulting
// read has one.
extern "C" __attribute__((noipa)) void somma_test_raising_read(DWORD code, DWORD flags) {
  RaiseException(code, flags, 0, nullptr);
}

namespace {

// The lowest page is never mapped.
// NOLINTNEXTLINE(performance-no-int-to-ptr): an address that cannot be read, on purpose
const volatile int* const kNowhere = reinterpret_cast<const volatile int*>(16);

// A read or a write as its fate has it: `call` makes the real call for the
// bytes the fate lets it move, `fault` the kind's memory fault.
template <typename RealCall>
BOOL meet(const Fate& fate, LPDWORD moved, RealCall call, int (*fault)(const volatile int*)) {
  *moved = 0;
  if (fate.memory_fault == MemoryFault::kOnEntry) {
    *moved = static_cast<DWORD>(fault(kNowhere));
    return TRUE;
  }
  if (fate.outcome == Outcome::kFail) {
    planned_error = static_cast<DWORD>(fate.error);
    return FALSE;
  }
  if (fate.outcome == Outcome::kInterrupt) {
    return TRUE;
  }
  const BOOL ok = call();
  if (fate.memory_fault == MemoryFault::kOnReturn) {
    *moved += static_cast<DWORD>(fault(kNowhere));
  }
  return ok;
}

// Reads of standard input so far.
int reads_made = 0;

DWORD WINAPI take_console_event(LPVOID event) {
  return static_cast<DWORD>(
      rtl::on_console_event(static_cast<DWORD>(reinterpret_cast<uintptr_t>(event))));
}

// The event as a console hands it over: the control handler runs on a
// thread that the system starts for it, while this one waits in its read.
void console_event(uint32_t event) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the thread's argument is the event's number
  void* const argument = reinterpret_cast<void*>(static_cast<uintptr_t>(event));
  HANDLE thread = CreateThread(nullptr, 0, take_console_event, argument, 0, nullptr);
  if (thread != nullptr) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

void protect_page() {
  DWORD before = 0;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the page the test names by its address
  VirtualProtect(reinterpret_cast<void*>(fault_settings.protect_page), 1,
                 fault_settings.protect_read_only ? PAGE_READONLY : PAGE_NOACCESS, &before);
}

BOOL WINAPI read_by_plan(HANDLE handle, LPVOID buf, DWORD count, LPDWORD got,
                         LPOVERLAPPED overlapped) {
  planned_error = 0;
  if (!is_standard(handle, STD_INPUT_HANDLE)) {
    return rtl::kRealOsCalls.read_file(handle, buf, count, got, overlapped);
  }
  reads_made = reads_made + 1;
  if (reads_made == fault_settings.console_event_at) {
    console_event(fault_settings.console_event);
  }
  if (reads_made == fault_settings.raise_at) {
    somma_test_raising_read(fault_settings.raise_code,
                            fault_settings.raise_noncontinuable ? EXCEPTION_NONCONTINUABLE : 0);
  }
  const Fate fate = next_read_fate(count);
  const auto call = [&] {
    return rtl::kRealOsCalls.read_file(handle, buf, static_cast<DWORD>(fate.bytes), got,
                                       overlapped);
  };
  const BOOL ok = meet(fate, got, call, somma_test_faulting_read);
  if (reads_made == fault_settings.protect_at) {
    protect_page();
  }
  return ok;
}

BOOL WINAPI write_by_plan(HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written,
                          LPOVERLAPPED overlapped) {
  planned_error = 0;
  if (!is_standard(handle, STD_OUTPUT_HANDLE)) {
    return rtl::kRealOsCalls.write_file(handle, buf, count, written, overlapped);
  }
  const Fate fate = next_write_fate(count);
  const DWORD bytes = fate.held ? count : static_cast<DWORD>(fate.bytes);
  const auto call = [&] {
    return rtl::kRealOsCalls.write_file(handle, buf, bytes, written, overlapped);
  };
  return meet(fate, written, call, somma_test_faulting_write);
}

}  // namespace

// The copy is linked with --wrap for the withdrawal of the fault handler
// (tests/windows/CMakeLists.txt): the exit sequence's call comes here.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __real__ZN3rtl22withdraw_fault_handlerEv();

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __wrap__ZN3rtl22withdraw_fault_handlerEv() {
  __real__ZN3rtl22withdraw_fault_handlerEv();
  if (fault_settings.raise_at_exit != 0) {
    RaiseException(fault_settings.raise_at_exit, 0, 0, nullptr);
  }
}

void install_family_faults() {
  rtl::os_calls.read_file = read_by_plan;
  rtl::os_calls.write_file = write_by_plan;
  rtl::os_calls.get_last_error = last_error;
  if (fault_settings.stdout_device) {
    rtl::os_calls.get_file_type = file_type_faking;
  }
}
