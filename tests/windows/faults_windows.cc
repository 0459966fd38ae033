// Test-only faults of the Windows build, linked into a copy of the program
// for the end-to-end tests under Wine.  As on POSIX systems (tests/e2e/
// faults.cc), this file's static initialiser swaps entries of the
// operating-system layer and of the line table, as the environment asks:
//
//   SOMMA_TEST_FAIL_WRITE=N       the Nth write of standard output fails
//   SOMMA_TEST_FAIL_READ=N        the Nth read of standard input fails
//   SOMMA_TEST_ERRNO=E            the Windows error number those failures
//                                 give (ERROR_GEN_FAILURE, 31)
//   SOMMA_TEST_FAIL_LINE_TABLE=1  the first line lookup raises run-time
//                                 error 100
//   SOMMA_TEST_FAULT_READ=1       the first read of standard input faults:
//                                 it reads memory that cannot be read
//   SOMMA_TEST_FAULT_WRITE=N      the Nth write of standard output faults
//                                 in the same way instead
//   SOMMA_TEST_FAULT_WRITES_FROM=N  every write of standard output from the
//                                 Nth on faults instead
//   SOMMA_TEST_FAULT_AFTER_WRITE=N  the Nth write of standard output faults
//                                 once it has written, before it returns
//   SOMMA_TEST_STDOUT_DEVICE=1    the device test calls standard output a
//                                 character device: each line leaves at its
//                                 line end
//   SOMMA_TEST_OUTPUT_BUFFER=N    OUTPUT's buffer holds N bytes (1 to 256),
//                                 so that the prompt, the label and the sum
//                                 each write out a full one on their way
//
// Without them the copy behaves as the program does.
#include <stdint.h>

#include "../e2e/faults_shared.h"
#include "report/line_info.h"
#include "textio/os.h"
#include "textio/os_windows.h"
#include "textio/standard_streams.h"

namespace {

long fail_write_at = 0;
long fail_read_at = 0;
DWORD fault_error = ERROR_GEN_FAILURE;
long writes = 0;
long reads = 0;
bool failed_last = false;

bool is_standard(HANDLE handle, DWORD which) { return handle == GetStdHandle(which); }

BOOL WINAPI write_failing(HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written,
                          LPOVERLAPPED overlapped) {
  failed_last = false;
  if (is_standard(handle, STD_OUTPUT_HANDLE) && ++writes == fail_write_at) {
    failed_last = true;
    *written = 0;
    return FALSE;
  }
  return rtl::kRealOsCalls.write_file(handle, buf, count, written, overlapped);
}

BOOL WINAPI read_failing(HANDLE handle, LPVOID buf, DWORD count, LPDWORD got,
                         LPOVERLAPPED overlapped) {
  failed_last = false;
  if (is_standard(handle, STD_INPUT_HANDLE) && ++reads == fail_read_at) {
    failed_last = true;
    *got = 0;
    return FALSE;
  }
  return rtl::kRealOsCalls.read_file(handle, buf, count, got, overlapped);
}

DWORD WINAPI last_error() { return failed_last ? fault_error : rtl::kRealOsCalls.get_last_error(); }

bool stdout_device = false;
long output_buffer = 0;

// The device test is the one call made while OUTPUT is being opened, after
// its record has been set up: the place to change its capacity, once.
DWORD WINAPI file_type_faking(HANDLE handle) {
  const DWORD type = rtl::kRealOsCalls.get_file_type(handle);
  if (!is_standard(handle, STD_OUTPUT_HANDLE)) {
    return type;
  }
  if (output_buffer > 0 && rtl::windows_handle(rtl::OUTPUT.HANDLE) == handle &&
      rtl::OUTPUT.BUFINDEX == 0) {
    rtl::OUTPUT.BUFCAPACITY = static_cast<rtl::LONGINT>(output_buffer);
    output_buffer = 0;
  }
  return stdout_device ? FILE_TYPE_CHAR : type;
}

}  // namespace

// With C linkage, so that the tests find it in the program's symbol table:
// the report's error address lies in its code.  A real call with a frame of
// its own, which the frame walk starts from.
extern "C" __attribute__((noipa)) int somma_test_faulting_read(const volatile int* nowhere) {
  return *nowhere;
}

namespace {

// The lowest page is never mapped.
// NOLINTNEXTLINE(performance-no-int-to-ptr): an address that cannot be read, on purpose
const volatile int* const kNowhere = reinterpret_cast<const volatile int*>(16);

long fault_write_at = 0;
bool fault_later_writes = false;
long fault_after_write_at = 0;
// The same address for the write, volatile so that the compiler does not
// know it: it would find the read out of bounds.
volatile uintptr_t unmapped_address = 16;

}  // namespace

// The write of standard output that faults: a real call, like the read's.
extern "C" __attribute__((noipa)) BOOL somma_test_faulting_write(HANDLE handle, LPCVOID buf,
                                                                 DWORD count, LPDWORD written,
                                                                 LPOVERLAPPED overlapped) {
  if (is_standard(handle, STD_OUTPUT_HANDLE)) {
    ++writes;
    if (writes == fault_write_at || (fault_later_writes && writes > fault_write_at)) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that cannot be read, on purpose
      *written = static_cast<DWORD>(*reinterpret_cast<const volatile int*>(unmapped_address));
      return TRUE;
    }
  }
  const BOOL done = rtl::kRealOsCalls.write_file(handle, buf, count, written, overlapped);
  if (is_standard(handle, STD_OUTPUT_HANDLE) && writes == fault_after_write_at) {
    // Once the system has taken the bytes, before the call returns.
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that cannot be read, on purpose
    *written = static_cast<DWORD>(*reinterpret_cast<const volatile int*>(unmapped_address));
  }
  return done;
}

namespace {

BOOL WINAPI write_faulting(HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written,
                           LPOVERLAPPED overlapped) {
  return somma_test_faulting_write(handle, buf, count, written, overlapped);
}

BOOL WINAPI read_faulting(HANDLE /*handle*/, LPVOID /*buf*/, DWORD /*count*/, LPDWORD got,
                          LPOVERLAPPED /*overlapped*/) {
  *got = static_cast<DWORD>(somma_test_faulting_read(kNowhere));
  return TRUE;
}

struct InstallFaults {
  InstallFaults() {
    fault_error = static_cast<DWORD>(number_from_env("SOMMA_TEST_ERRNO", ERROR_GEN_FAILURE));
    fail_write_at = number_from_env("SOMMA_TEST_FAIL_WRITE", 0);
    fail_read_at = number_from_env("SOMMA_TEST_FAIL_READ", 0);
    fault_write_at = number_from_env("SOMMA_TEST_FAULT_WRITE", 0);
    if (const long from = number_from_env("SOMMA_TEST_FAULT_WRITES_FROM", 0); from > 0) {
      fault_write_at = from;
      fault_later_writes = true;
    }
    fault_after_write_at = number_from_env("SOMMA_TEST_FAULT_AFTER_WRITE", 0);
    if (fail_write_at > 0) {
      rtl::os_calls.write_file = write_failing;
      rtl::os_calls.get_last_error = last_error;
    } else if (fault_write_at > 0 || fault_after_write_at > 0) {
      rtl::os_calls.write_file = write_faulting;
    }
    if (fail_read_at > 0) {
      rtl::os_calls.read_file = read_failing;
      rtl::os_calls.get_last_error = last_error;
    }
    if (number_from_env("SOMMA_TEST_FAULT_READ", 0) != 0) {
      rtl::os_calls.read_file = read_faulting;
    }
    if (number_from_env("SOMMA_TEST_FAIL_LINE_TABLE", 0) != 0) {
      rtl::line_table.find = somma_test_failing_find;
    }
    stdout_device = number_from_env("SOMMA_TEST_STDOUT_DEVICE", 0) != 0;
    output_buffer = number_from_env("SOMMA_TEST_OUTPUT_BUFFER", 0);
    if (output_buffer < 0 || output_buffer > rtl::TEXTRECBUFSIZE) {
      output_buffer = 0;
    }
    if (stdout_device || output_buffer > 0) {
      rtl::os_calls.get_file_type = file_type_faking;
    }
  }
};

const InstallFaults kInstallFaults;

}  // namespace
