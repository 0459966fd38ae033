#include "textio/os.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace rtl {

namespace {
constexpr OsCalls system_calls = {::read, ::write, ::fstat};
}  // namespace

// Both are constant-initialised, so a test's static initialiser that swaps
// an entry can never run before the table is set up.
const OsCalls real_os_calls = system_calls;
constinit OsCalls os_calls = system_calls;

bool os_read_bytes(int fd, void* buf, std::size_t count, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = os_calls.read(fd, buf, count);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool os_write_bytes(int fd, const void* buf, std::size_t count, std::size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(buf);
  written = 0;
  while (written < count) {
    const ssize_t n = os_calls.write(fd, bytes + written, count - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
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

bool os_is_char_device(int fd) {
  struct stat st = {};
  return os_calls.fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

int os_last_error() { return errno; }

void os_exit(int status) { ::_exit(status); }

void os_ignore_sigpipe() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace rtl
