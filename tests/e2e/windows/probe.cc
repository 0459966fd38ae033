// The probe: a Windows console program with no run-time library in it, not
// even the C library's start-up, only kernel32.  The end-to-end tests run
// it beside somma.exe under the same Wine, in the same ways, so that what
// Wine does of its own shows apart from what the program does: whatever
// both show is Wine's.
//
// It does what its command line's words say, in order, then ends with
// ExitProcess(0):
//
//   ctrl-handler  installs a console control handler that writes
//                 "probe: event N" and ends the process with
//                 STATUS_CONTROL_C_EXIT, as the program's own handler ends
//                 it (which writes nothing)
//   filter        installs an unhandled-exception filter that writes
//                 "probe: exception XXXXXXXX" and ends the process with 217
//   faulting-filter  installs an unhandled-exception filter that itself
//                 faults, reading memory that cannot be read, as a filter
//                 whose own data is gone would
//   quiet-ctrl-handler  installs a console control handler that ends the
//                 process with STATUS_CONTROL_C_EXIT and writes nothing,
//                 as the program's own does
//   vectored      adds a vectored exception handler that passes every
//                 exception on, as the 64-bit program has one first
//   msvcrt        loads msvcrt.dll, the C library the program is linked
//                 with, whose start and end then run in the process
//   wait          writes "probe: waits", then makes one ReadFile of
//                 standard input and writes "probe: read N" (or "probe: read
//                 failed, error E")
//   raise=X       raises the exception of code X (hexadecimal)
//   no-fault-box  SetErrorMode(SEM_NOGPFAULTERRORBOX): an unhandled
//                 exception ends the process instead of calling the
//                 system's debugger
//   event=E       GenerateConsoleCtrlEvent(E, 0): sends the console control
//                 event E (0 Ctrl-C, 1 Ctrl-Break) to every process of the
//                 console, and writes "probe: sent E, result R, error N"
//   sleep=N       sleeps N milliseconds
//   exit=N        ends the process with status N
//
// Every line it writes ends with CR LF and leaves in one WriteFile.
#include <windows.h>

namespace {

HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// A line of at most 120 bytes, built in place: no C library to format it.
struct Line {
  char bytes[128];
  DWORD size = 0;

  Line& text(const char* s) {
    while (*s != '\0' && size < 120) {
      bytes[size++] = *s++;
    }
    return *this;
  }
  Line& number(DWORD n, DWORD base) {
    char digits[16];
    int count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[n % base];
      n /= base;
    } while (n != 0 || (base == 16 && count < 8));
    while (count > 0 && size < 120) {
      bytes[size++] = digits[--count];
    }
    return *this;
  }
  void write() {
    bytes[size++] = '\r';
    bytes[size++] = '\n';
    DWORD written = 0;
    WriteFile(output(), bytes, size, &written, nullptr);
  }
};

BOOL WINAPI on_console_event(DWORD event) {
  Line().text("probe: event ").number(event, 10).write();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

BOOL WINAPI on_console_event_quietly(DWORD /*event*/) { ExitProcess(STATUS_CONTROL_C_EXIT); }

LONG WINAPI pass_on(EXCEPTION_POINTERS* /*info*/) { return EXCEPTION_CONTINUE_SEARCH; }

LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
  Line().text("probe: exception ").number(info->ExceptionRecord->ExceptionCode, 16).write();
  TerminateProcess(GetCurrentProcess(), 217);
  return EXCEPTION_CONTINUE_SEARCH;
}

// In the lowest page, which is never mapped.  Volatile, so that the
// compiler neither knows the address nor drops the read through it.
volatile ULONG_PTR nowhere = 16;

LONG WINAPI on_exception_faulting(EXCEPTION_POINTERS* /*info*/) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that cannot be read, on purpose
  return *reinterpret_cast<const volatile LONG*>(nowhere);
}

void wait_for_input() {
  Line().text("probe: waits").write();
  char buf[256];
  DWORD got = 0;
  if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &got, nullptr) == FALSE) {
    Line().text("probe: read failed, error ").number(GetLastError(), 10).write();
  } else {
    Line().text("probe: read ").number(got, 10).write();
  }
}

bool starts_with(const char* word, const char* start, const char*& rest) {
  while (*start != '\0') {
    if (*word++ != *start++) {
      return false;
    }
  }
  rest = word;
  return true;
}

DWORD number_in(const char* digits, DWORD base) {
  DWORD n = 0;
  for (; *digits != '\0'; ++digits) {
    const char c = *digits;
    DWORD value = base;
    if (c >= '0' && c <= '9') {
      value = static_cast<DWORD>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value = static_cast<DWORD>(c - 'A') + 10;
    } else if (c >= 'a' && c <= 'f') {
      value = static_cast<DWORD>(c - 'a') + 10;
    }
    if (value >= base) {
      break;
    }
    n = n * base + value;
  }
  return n;
}

void obey(const char* word) {
  const char* rest = nullptr;
  if (starts_with(word, "ctrl-handler", rest) && *rest == '\0') {
    SetConsoleCtrlHandler(on_console_event, TRUE);
  } else if (starts_with(word, "quiet-ctrl-handler", rest) && *rest == '\0') {
    SetConsoleCtrlHandler(on_console_event_quietly, TRUE);
  } else if (starts_with(word, "vectored", rest) && *rest == '\0') {
    AddVectoredExceptionHandler(1, pass_on);
  } else if (starts_with(word, "msvcrt", rest) && *rest == '\0') {
    LoadLibraryA("msvcrt.dll");
  } else if (starts_with(word, "filter", rest) && *rest == '\0') {
    SetUnhandledExceptionFilter(on_exception);
  } else if (starts_with(word, "faulting-filter", rest) && *rest == '\0') {
    SetUnhandledExceptionFilter(on_exception_faulting);
  } else if (starts_with(word, "wait", rest) && *rest == '\0') {
    wait_for_input();
  } else if (starts_with(word, "raise=", rest)) {
    RaiseException(number_in(rest, 16), 0, 0, nullptr);
  } else if (starts_with(word, "no-fault-box", rest) && *rest == '\0') {
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
  } else if (starts_with(word, "event=", rest)) {
    const DWORD event = number_in(rest, 10);
    SetLastError(0);
    const BOOL sent = GenerateConsoleCtrlEvent(event, 0);
    const DWORD error = GetLastError();
    Line()
        .text("probe: sent ")
        .number(event, 10)
        .text(", result ")
        .number(static_cast<DWORD>(sent), 10)
        .text(", error ")
        .number(error, 10)
        .write();
  } else if (starts_with(word, "sleep=", rest)) {
    Sleep(number_in(rest, 10));
  } else if (starts_with(word, "exit=", rest)) {
    ExitProcess(number_in(rest, 10));
  } else {
    Line().text("probe: unknown word ").text(word).write();
    ExitProcess(2);
  }
}

}  // namespace

// The image's entry point: the words of the command line after the
// program's own name, each obeyed in turn.
extern "C" void probe_main() {
  static char words[1024];
  const char* line = GetCommandLineA();
  // The program's name, quoted or not.
  if (*line == '"') {
    ++line;
    while (*line != '\0' && *line != '"') {
      ++line;
    }
    if (*line == '"') {
      ++line;
    }
  } else {
    while (*line != '\0' && *line != ' ') {
      ++line;
    }
  }
  DWORD size = 0;
  while (*line != '\0' && size + 1 < sizeof words) {
    words[size++] = *line == ' ' ? '\0' : *line;
    ++line;
  }
  words[size] = '\0';
  for (DWORD i = 0; i < size; ++i) {
    if (words[i] != '\0' && (i == 0 || words[i - 1] == '\0')) {
      obey(words + i);
    }
  }
  ExitProcess(0);
}
