// The in-memory stand-in on Windows: it takes the kernel32 entries of the
// layer's table (textio/os_windows.h) and answers them with the same fault
// plan as on POSIX systems.  The standard handles are 0, 1 and 2, so that a
// test reads what reached standard output as written(1) on either platform.
// Windows interrupts no call, so a plan's interrupt_at never applies here.
#include <algorithm>
#include <cstring>

#include "tests/support/fake_os.h"
#include "textio/os.h"
#include "textio/os_windows.h"

namespace fake_os {

namespace {

FakeOs* current = nullptr;

// How many calls of one kind have run.
int read_number = 0;
int write_number = 0;
// What GetLastError answers: the error of the call that failed last.
DWORD last_error = 0;

// The error the next call fails with under `plan`, or 0 to let it run.
int fault(const FaultPlan& plan, int& number) {
  const int n = ++number;
  if (plan.fail_at != 0 && (n == plan.fail_at || (plan.fail_after && n > plan.fail_at))) {
    return plan.error;
  }
  return 0;
}

// How many of `count` bytes the call numbered `number` may move.
std::size_t limit(const FaultPlan& plan, int number, std::size_t count) {
  if (plan.stall_from != 0 && number >= plan.stall_from) {
    return 0;
  }
  return plan.max_bytes == 0 ? count : std::min(count, plan.max_bytes);
}

int handle_number(HANDLE handle) { return rtl::stream_handle(handle); }

HANDLE WINAPI fake_get_std_handle(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE:
      return rtl::windows_handle(0);
    case STD_OUTPUT_HANDLE:
      return rtl::windows_handle(1);
    default:
      return rtl::windows_handle(2);
  }
}

BOOL WINAPI fake_read_file(HANDLE /*handle*/, LPVOID buf, DWORD count, LPDWORD got,
                           LPOVERLAPPED /*overlapped*/) {
  FakeOs& os = *current;
  ++os.read_calls;
  os.read_requests.push_back(count);
  *got = 0;
  if (const int e = fault(os.read_plan, read_number)) {
    last_error = static_cast<DWORD>(e);
    return FALSE;
  }
  const std::size_t n =
      std::min(limit(os.read_plan, read_number, count), os.input.size() - os.input_pos);
  std::memcpy(buf, os.input.data() + os.input_pos, n);
  os.input_pos += n;
  *got = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI fake_write_file(HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written,
                            LPOVERLAPPED /*overlapped*/) {
  FakeOs& os = *current;
  ++os.write_calls;
  *written = 0;
  if (const int e = fault(os.write_plan, write_number)) {
    last_error = static_cast<DWORD>(e);
    return FALSE;
  }
  const std::size_t n = limit(os.write_plan, write_number, count);
  os.writes.push_back(Write{handle_number(handle), std::string(static_cast<const char*>(buf), n)});
  *written = static_cast<DWORD>(n);
  return TRUE;
}

DWORD WINAPI fake_get_file_type(HANDLE handle) {
  FakeOs& os = *current;
  ++os.fstat_calls;
  return os.devices.contains(handle_number(handle)) ? FILE_TYPE_CHAR : FILE_TYPE_DISK;
}

DWORD WINAPI fake_get_last_error() { return last_error; }

}  // namespace

FakeOs::FakeOs() {
  current = this;
  read_number = 0;
  write_number = 0;
  last_error = 0;
  rtl::os_calls = rtl::real_os_calls;
  rtl::os_calls.get_std_handle = fake_get_std_handle;
  rtl::os_calls.read_file = fake_read_file;
  rtl::os_calls.write_file = fake_write_file;
  rtl::os_calls.get_file_type = fake_get_file_type;
  rtl::os_calls.get_last_error = fake_get_last_error;
}

FakeOs::~FakeOs() {
  rtl::os_calls = rtl::real_os_calls;
  current = nullptr;
}

void FakeOs::clear() {
  input.clear();
  input_pos = 0;
  devices.clear();
  read_plan = FaultPlan{};
  write_plan = FaultPlan{};
  read_calls = 0;
  write_calls = 0;
  fstat_calls = 0;
  read_requests.clear();
  writes.clear();
  read_number = 0;
  write_number = 0;
  last_error = 0;
}

std::string FakeOs::written(int fd) const {
  std::string all;
  for (const Write& w : writes) {
    if (w.fd == fd) {
      all += w.bytes;
    }
  }
  return all;
}

}  // namespace fake_os
