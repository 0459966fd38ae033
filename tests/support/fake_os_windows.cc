// The kernel32 calls of the fake, as os_windows.h's table holds them, run by
// the same fault plan as on POSIX systems, each also recorded in the fake's
// WindowsCalls with what only Windows hands or answers.  The standard
// handles are 0, 1 and 2, so that a test reads what reached standard output
// as written(1) on either platform.  Windows interrupts no call, so a plan's
// interrupt_at never applies here.
#include "tests/support/fake_os.h"

namespace fake_os {

namespace {

FakeOs* current = nullptr;
// What GetLastError answers: the error of the call that failed last.
DWORD last_error = 0;

int handle_number(HANDLE handle) { return rtl::stream_handle(handle); }

HANDLE WINAPI fake_get_std_handle(DWORD which) {
  WindowsCalls& calls = current->windows;
  if (calls.std_handle_calls < kMaxStdHandleCalls) {
    calls.std_handles_asked[calls.std_handle_calls] = which;
  }
  ++calls.std_handle_calls;
  switch (which) {
    case STD_INPUT_HANDLE:
      return rtl::windows_handle(0);
    case STD_OUTPUT_HANDLE:
      return rtl::windows_handle(1);
    default:
      return rtl::windows_handle(calls.error_is_output ? 1 : 2);
  }
}

BOOL WINAPI fake_read_file(HANDLE handle, LPVOID buf, DWORD count, LPDWORD got,
                           LPOVERLAPPED overlapped) {
  FakeOs& os = *current;
  ++os.read_calls;
  os.windows.overlapped_calls += overlapped != nullptr ? 1 : 0;
  const Fate fate = next_fate(os.read_plan, os.reads, count);
  Call call{Kind::kRead, handle_number(handle), count, 0, 0, os.output_size + os.output_lost};
  *got = 0;
  if (fate.outcome == Outcome::kFail) {
    call.error = fate.error;
    os.record(call);
    last_error = static_cast<DWORD>(fate.error);
    *got = os.windows.moved_by_failed_call;
    return FALSE;
  }
  call.moved = os.deliver(buf, fate.bytes);
  os.record(call);
  *got = static_cast<DWORD>(call.moved);
  return TRUE;
}

BOOL WINAPI fake_write_file(HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written,
                            LPOVERLAPPED overlapped) {
  FakeOs& os = *current;
  ++os.write_calls;
  if (os.during_write != nullptr) {
    os.during_write();
  }
  os.windows.overlapped_calls += overlapped != nullptr ? 1 : 0;
  const Fate fate = next_fate(os.write_plan, os.writes, count);
  Call call{Kind::kWrite, handle_number(handle), count, 0, 0, os.output_size + os.output_lost};
  *written = 0;
  if (fate.outcome == Outcome::kFail) {
    call.error = fate.error;
    os.record(call);
    last_error = static_cast<DWORD>(fate.error);
    *written = os.windows.moved_by_failed_call;
    return FALSE;
  }
  call.moved = fate.bytes;
  os.keep_written(buf, call.moved);
  os.record(call);
  *written = static_cast<DWORD>(call.moved);
  return TRUE;
}

DWORD WINAPI fake_get_file_type(HANDLE handle) {
  FakeOs& os = *current;
  ++os.fstat_calls;
  const Fate fate = next_fate(os.device_plan, os.device_tests, 0);
  const int fd = handle_number(handle);
  const int error = fate.outcome == Outcome::kFail ? fate.error : 0;
  os.record(Call{Kind::kDeviceTest, fd, 0, 0, error, os.output_size + os.output_lost});
  if (error != 0) {
    last_error = static_cast<DWORD>(error);
    return FILE_TYPE_UNKNOWN;
  }
  return os.is_device(fd) ? FILE_TYPE_CHAR : os.windows.other_file_type;
}

DWORD WINAPI fake_get_last_error() {
  ++current->windows.last_error_calls;
  return last_error;
}

}  // namespace

Installed::Installed(FakeOs& os) : previous_(current), previous_calls_(rtl::os_calls) {
  current = &os;
  last_error = 0;
  rtl::os_calls.get_std_handle = fake_get_std_handle;
  rtl::os_calls.read_file = fake_read_file;
  rtl::os_calls.write_file = fake_write_file;
  rtl::os_calls.get_file_type = fake_get_file_type;
  rtl::os_calls.get_last_error = fake_get_last_error;
}

Installed::~Installed() {
  rtl::os_calls = previous_calls_;
  current = previous_;
}

}  // namespace fake_os
