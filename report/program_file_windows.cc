// The program's file on Windows, named for libbacktrace and opened by it.
//
// This libbacktrace cannot find the program's file on Windows: it is told,
// and it opens the name with the C library's open(), which reads a name in
// the ANSI code page, at most MAX_PATH long.  A program in a folder whose
// name that code page cannot spell (Cyrillic under a Western one, Chinese
// under any but its own), or deeper than MAX_PATH, would lose its source
// lines.  So the name is taken in UTF-16 from Windows, handed over in UTF-8,
// which spells every name, and the report library links every program with
// --wrap=open (report/CMakeLists.txt): libbacktrace's open, the only call of
// open in the program, comes here and opens the UTF-8 name by its UTF-16
// form.  All storage is static: the name's longest form is bounded.
//
// The file of that name need not hold the running program: Windows lets a
// running program's file be renamed, and an updater puts a later build in
// its place, whose line table would name lines that the running code does
// not have.  So the open gives the file to libbacktrace only when it holds
// the image in memory: its headers the same bytes as the loaded module's,
// and the build id that the linker wrote into the debug directory
// (cmake/windows.cmake) the same as the module's own.  Any other file, or
// a program without a build id, is no file, and every line is plain.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "report/program_file.h"

namespace rtl {

namespace {

// The longest name Windows gives a file is 32767 UTF-16 units; with the
// terminating nul and the 8 units of a \\?\UNC\ prefix in place of a UNC
// name's leading two backslashes.
constexpr DWORD kModuleCapacity = 32768;
constexpr int kWideCapacity = kModuleCapacity + 6;
wchar_t module_name[kModuleCapacity];
wchar_t long_name[kWideCapacity];
// A UTF-16 unit takes at most three bytes of UTF-8 (a surrogate pair, two
// units, four).
char utf8_name[3 * kWideCapacity];
wchar_t name_opened[kWideCapacity];
// The file's bytes that are compared with the image's: at most its headers,
// which take one page.
constexpr unsigned kCompared = 4096;
unsigned char compared[kCompared];

bool starts_with(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix != L'\0'; ++text, ++prefix) {
    if (*text != *prefix) {
      return false;
    }
  }
  return true;
}

wchar_t* copy(wchar_t* to, const wchar_t* from) {
  while (*from != L'\0') {
    *to++ = *from++;
  }
  *to = L'\0';
  return to;
}

// The module's full name in the \\?\ form, which Windows opens whatever its
// length (a plain name longer than MAX_PATH opens only in a process that
// declares itself aware of long paths; Wine opens a plain name of any
// length, so only Windows needs it).  Windows gives the module's name in
// full, with backslashes and no . or .. parts, as that form asks.
void make_long_form(const wchar_t* name) {
  if (starts_with(name, L"\\\\?\\") || starts_with(name, L"\\\\.\\")) {
    copy(long_name, name);
  } else if (starts_with(name, L"\\\\")) {
    copy(copy(long_name, L"\\\\?\\UNC\\"), name + 2);
  } else {
    copy(copy(long_name, L"\\\\?\\"), name);
  }
}

// The loaded module's headers, as the loader mapped them from its file.
const IMAGE_NT_HEADERS* module_headers(const unsigned char* base) {
  IMAGE_DOS_HEADER dos;
  CopyMemory(&dos, base, sizeof dos);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos.e_lfanew);
}

// The loaded module's CodeView record of its build id, or nil.
const unsigned char* module_build_id(const unsigned char* base, const IMAGE_NT_HEADERS& headers,
                                     const IMAGE_DEBUG_DIRECTORY** entry) {
  const IMAGE_DATA_DIRECTORY& debug =
      headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
  const auto* entries = reinterpret_cast<const IMAGE_DEBUG_DIRECTORY*>(base + debug.VirtualAddress);
  const DWORD count = debug.Size / sizeof(IMAGE_DEBUG_DIRECTORY);
  for (DWORD i = 0; i < count && debug.VirtualAddress != 0; ++i) {
    if (entries[i].Type == IMAGE_DEBUG_TYPE_CODEVIEW && entries[i].AddressOfRawData != 0 &&
        entries[i].SizeOfData <= kCompared) {
      *entry = &entries[i];
      return base + entries[i].AddressOfRawData;
    }
  }
  return nullptr;
}

// True when the `size` bytes at `offset` of the file are those at `memory`.
bool file_holds(int fd, long offset, const unsigned char* memory, unsigned size) {
  if (size > kCompared || _lseek(fd, offset, SEEK_SET) != offset) {
    return false;
  }
  if (_read(fd, compared, size) != static_cast<int>(size)) {
    return false;
  }
  for (unsigned i = 0; i < size; ++i) {
    if (compared[i] != memory[i]) {
      return false;
    }
  }
  return true;
}

// True when the open file is the running program's: its headers and its
// build id are the loaded module's.  The file is left at its start.
bool holds_running_image(int fd) {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const IMAGE_NT_HEADERS* headers = module_headers(base);
  const IMAGE_DEBUG_DIRECTORY* entry = nullptr;
  const unsigned char* build_id = module_build_id(base, *headers, &entry);
  const bool same =
      build_id != nullptr && file_holds(fd, 0, base, headers->OptionalHeader.SizeOfHeaders) &&
      file_holds(fd, static_cast<long>(entry->PointerToRawData), build_id, entry->SizeOfData);
  return _lseek(fd, 0, SEEK_SET) == 0 && same;
}

}  // namespace

// A name that does not fit, or that is no valid UTF-16 (an unpaired
// surrogate, which no Windows tool makes), is no name: the lookup then fails
// as for a file without a table, and every line is plain.
const char* program_file_name() {
  const DWORD n = GetModuleFileNameW(nullptr, module_name, kModuleCapacity);
  if (n == 0 || n >= kModuleCapacity) {
    return nullptr;
  }
  make_long_form(module_name);
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, long_name, -1, utf8_name, sizeof utf8_name,
                          nullptr, nullptr) == 0) {
    return nullptr;
  }
  return utf8_name;
}

// Windows keeps the file of a running program from being deleted or
// replaced: its name leads to it for as long as it runs.
void hold_program_file() {}

}  // namespace rtl

extern "C" {

// libbacktrace opens a file for reading only: the mode that a created file
// would take is never given.  The name is the linker's.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl50-cpp)
int __wrap_open(const char* name, int flags, ...) {
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, rtl::name_opened,
                          rtl::kWideCapacity) == 0) {
    errno = ENOENT;
    return -1;
  }
  const int fd = _wopen(rtl::name_opened, flags);
  if (fd >= 0 && !rtl::holds_running_image(fd)) {
    _close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}
}
