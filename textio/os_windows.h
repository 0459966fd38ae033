// The six kernel32 calls of the Windows operating-system layer, reached
// through a table whose defaults are the real calls.  A test swaps an entry
// to make a read or a write fail or fall short, or to answer the device test
// as it likes; os_windows.cc runs over whatever the table holds.
#pragma once

#include <windows.h>

#include <cstdint>

namespace rtl {

struct OsCalls {
  HANDLE(WINAPI* get_std_handle)(DWORD which);
  BOOL(WINAPI* read_file)
  (HANDLE handle, LPVOID buf, DWORD count, LPDWORD got, LPOVERLAPPED overlapped);
  BOOL(WINAPI* write_file)
  (HANDLE handle, LPCVOID buf, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
  DWORD(WINAPI* get_file_type)(HANDLE handle);
  DWORD(WINAPI* get_last_error)();
  void(WINAPI* exit_process)(UINT status);
};

extern OsCalls os_calls;
extern const OsCalls kRealOsCalls;

// A standard handle as the streams keep it, and back: a HANDLE is 32 bits
// wide on 32-bit Windows, and INVALID_HANDLE_VALUE is UNUSEDHANDLE (-1).
HANDLE windows_handle(std::int32_t handle);
std::int32_t stream_handle(HANDLE handle);

}  // namespace rtl
