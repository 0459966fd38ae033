#include <fcntl.h>
#include <unistd.h>

#include "report/program_file.h"
#include "textio/call_frame.h"

namespace rtl {

namespace {

// "/proc/self/fd/" and the descriptor's digits.
char held_name[32];
bool held = false;

// Opens the program's file and keeps the name of its descriptor.
void take_program_file() {
  // A descriptor of its own from the start names the file that runs, even
  // once that has been deleted, renamed or replaced: /proc/self/exe is the
  // running file itself to the kernel, but an emulator (qemu-user) opens it
  // by the path the program was started with, which may by then lead to
  // nothing or to another file.  O_PATH: the descriptor only names it.
  // openat rather than open: the kernel sets close-on-exec from O_CLOEXEC
  // itself, where the C library's open follows a successful call with an
  // fcntl(F_SETFD) of its own for kernels that ignored the flag, a second
  // system call at every start.
  int fd = openat(AT_FDCWD, "/proc/self/exe", O_PATH | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  if (fd <= STDERR_FILENO) {
    // A closed standard handle stays closed: the program must not read or
    // write its own file through it.
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    if (high < 0) {
      return;
    }
    fd = high;
  }
  const char prefix[] = "/proc/self/fd/";
  char* p = held_name;
  for (const char c : prefix) {
    if (c != '\0') {
      *p++ = c;
    }
  }
  char digits[12];
  int count = 0;
  for (auto n = static_cast<unsigned>(fd); n != 0 || count == 0; n /= 10) {
    digits[count++] = static_cast<char>('0' + n % 10);
  }
  while (count > 0) {
    *p++ = digits[--count];
  }
  *p = '\0';
  held = true;
}

}  // namespace

void hold_program_file() {
  // Its calls into the C library are noted for the fault handler's walk, as
  // the operating-system layer's are: a signal that arrives inside one finds
  // the frame register as the C library left it.
  note_call_frame(__builtin_frame_address(0));
  take_program_file();
  note_call_frame(nullptr);
}

// libbacktrace reads /proc/self/exe itself when the file is not held.
const char* program_file_name() { return held ? held_name : nullptr; }

}  // namespace rtl
