/*
 * Makes pipes, files and devices with plain POSIX calls and hands each descriptor to an Owned,
 * which closes it. The saved signal actions are shared by start_up and undo_start_up, which must
 * run in that order.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/real_handles.h"

namespace real_handles {

namespace {

// What os_start_up changes, as it was before.
struct sigaction kept_broken_pipe = {};
struct sigaction kept_size_limit = {};

}  // namespace

void Owned::close() {
  if (open()) {
    ::close(handle);
    handle = rtl::UNUSEDHANDLE;
  }
}

Pipe open_pipe() {
  int fds[2];
  if (pipe(fds) != 0) {
    return {};
  }
  return {Owned(fds[0]), Owned(fds[1])};
}

Owned open_regular_file() {
  char path[] = "/tmp/somma_real_handle_XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    // The name goes at once; the open descriptor keeps the file usable until it is closed.
    unlink(path);
  }
  return Owned(fd);
}

Owned open_null_device() { return Owned(::open("/dev/null", O_RDWR)); }

Owned open_full_device() { return Owned(::open("/dev/full", O_WRONLY)); }

rtl::OSHANDLE closed_handle() {
  const int fd = ::open("/dev/null", O_RDONLY);
  ::close(fd);
  return fd;
}

bool write_bytes(rtl::OSHANDLE handle, std::string_view bytes) {
  return ::write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void start_up() {
  // A null new action makes sigaction only read, so both are saved before os_start_up runs.
  sigaction(SIGPIPE, nullptr, &kept_broken_pipe);
  sigaction(SIGXFSZ, nullptr, &kept_size_limit);
  rtl::os_start_up();
}

void undo_start_up() {
  sigaction(SIGPIPE, &kept_broken_pipe, nullptr);
  sigaction(SIGXFSZ, &kept_size_limit, nullptr);
}

}  // namespace real_handles
