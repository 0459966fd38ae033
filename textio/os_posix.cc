#include "textio/os_posix.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "textio/call_frame.h"
#include "textio/os.h"

namespace rtl {

namespace {
constexpr OsCalls kSystemCalls = {::read, ::write, ::fstat};

}  // namespace

// Both are constant-initialised, so a test's static initialiser that swaps
// an entry can never run before the table is set up.
const OsCalls kRealOsCalls = kSystemCalls;
constinit OsCalls os_calls = kSystemCalls;

// Linux already reads a pipe whose writer has gone as end of input; a device
// that answers with the error instead is treated the same way.
const LONGINT kOsBrokenPipeError = EPIPE;

OSHANDLE os_std_handle(StdHandle which) {
  switch (which) {
    case StdHandle::kInput:
      return STDIN_FILENO;
    case StdHandle::kOutput:
      return STDOUT_FILENO;
    case StdHandle::kError:
      break;
  }
  return STDERR_FILENO;
}

bool os_read(OSHANDLE handle, void* buf, size_t count, size_t& got) {
  got = 0;
  for (;;) {
    note_call_frame(__builtin_frame_address(0));
    const ssize_t n = os_calls.read(handle, buf, count);
    note_call_frame(nullptr);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool os_write(OSHANDLE handle, const void* buf, size_t count, size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(buf);
  written = 0;
  while (written < count) {
    note_call_frame(__builtin_frame_address(0));
    const ssize_t n = os_calls.write(handle, bytes + written, count - written);
    note_call_frame(nullptr);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0) {
      return false;
    } else {
      // A write that moves nothing would loop for ever; report it as the
      // short write it is.
      return true;
    }
  }
  return true;
}

bool os_is_char_device(OSHANDLE handle) {
  struct stat st = {};
  note_call_frame(__builtin_frame_address(0));
  const int result = os_calls.fstat(handle, &st);
  note_call_frame(nullptr);
  return result == 0 && S_ISCHR(st.st_mode);
}

LONGINT os_last_error() { return errno; }

void os_start_up() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  note_call_frame(__builtin_frame_address(0));
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
  note_call_frame(nullptr);
}

void os_exit(LONGINT status) { ::_exit(status); }

}  // namespace rtl
