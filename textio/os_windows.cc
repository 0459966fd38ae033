// The Windows layer: six kernel32 calls, each made exactly once for one
// operation of os.h.  No loop around ReadFile or WriteFile: a
// synchronous call already moves everything it can, and a count short of the
// request is the short write that the streams report as 101.
#include "textio/os_windows.h"

#include "textio/os.h"

namespace rtl {

namespace {

constexpr OsCalls kSystemCalls = {::GetStdHandle, ::ReadFile,     ::WriteFile,
                                  ::GetFileType,  ::GetLastError, ::ExitProcess};

// Taken right after the call that failed, before anything else can change
// the thread's last error.
LONGINT last_error = 0;

}  // namespace

// Both are constant-initialised, so a test's static initialiser that swaps
// an entry can never run before the table is set up.
const OsCalls kRealOsCalls = kSystemCalls;
constinit OsCalls os_calls = kSystemCalls;

// The writer of a pipe has gone: the end of the input, not an error.
const LONGINT kOsBrokenPipeError = ERROR_BROKEN_PIPE;

HANDLE windows_handle(std::int32_t handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a HANDLE is an opaque number
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

std::int32_t stream_handle(HANDLE handle) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle));
}

OSHANDLE os_std_handle(StdHandle which) {
  DWORD id = STD_ERROR_HANDLE;
  switch (which) {
    case StdHandle::kInput:
      id = STD_INPUT_HANDLE;
      break;
    case StdHandle::kOutput:
      id = STD_OUTPUT_HANDLE;
      break;
    case StdHandle::kError:
      break;
  }
  return stream_handle(os_calls.get_std_handle(id));
}

bool os_read(OSHANDLE handle, void* buf, std::size_t count, std::size_t& got) {
  DWORD n = 0;
  const BOOL ok =
      os_calls.read_file(windows_handle(handle), buf, static_cast<DWORD>(count), &n, nullptr);
  if (ok == FALSE) {
    last_error = static_cast<LONGINT>(os_calls.get_last_error());
  }
  got = n;
  return ok != FALSE;
}

bool os_write(OSHANDLE handle, const void* buf, std::size_t count, std::size_t& written) {
  DWORD n = 0;
  const BOOL ok =
      os_calls.write_file(windows_handle(handle), buf, static_cast<DWORD>(count), &n, nullptr);
  if (ok == FALSE) {
    last_error = static_cast<LONGINT>(os_calls.get_last_error());
  }
  written = n;
  return ok != FALSE;
}

bool os_is_char_device(OSHANDLE handle) {
  return os_calls.get_file_type(windows_handle(handle)) == FILE_TYPE_CHAR;
}

LONGINT os_last_error() { return last_error; }

// Windows has no signal for a pipe whose reader has gone: the write fails.
void os_start_up() {}

void os_exit(LONGINT status) {
  os_calls.exit_process(static_cast<UINT>(status));
  // Only a test's stand-in returns; the process must end all the same.
  __builtin_trap();
}

}  // namespace rtl
