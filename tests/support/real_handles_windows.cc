// The Windows objects, through the header that brings <windows.h> to the
// Windows layer.
#include "tests/support/real_handles.h"
#include "textio/os_windows.h"

namespace real_handles {

namespace {

Owned owned(HANDLE h) { return Owned(h == nullptr ? rtl::UNUSEDHANDLE : rtl::stream_handle(h)); }

}  // namespace

void Owned::close() {
  if (open()) {
    CloseHandle(rtl::windows_handle(handle));
    handle = rtl::UNUSEDHANDLE;
  }
}

Pipe open_pipe() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) {
    return {};
  }
  return {owned(read_end), owned(write_end)};
}

Owned open_regular_file() {
  char dir[MAX_PATH];
  char path[MAX_PATH];
  if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "som", 0, path) == 0) {
    return {};
  }
  return owned(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

Owned open_null_device() {
  return owned(
      CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Windows has no device that is always full.
Owned open_full_device() { return {}; }

rtl::OSHANDLE closed_handle() {
  Owned nul = open_null_device();
  const rtl::OSHANDLE handle = nul.handle;
  nul.close();
  return handle;
}

bool write_bytes(rtl::OSHANDLE handle, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(rtl::windows_handle(handle), bytes.data(), static_cast<DWORD>(bytes.size()),
                   &written, nullptr) &&
         written == bytes.size();
}

// The Windows start-up changes nothing in the process.
void start_up() { rtl::os_start_up(); }

void undo_start_up() {}

}  // namespace real_handles
