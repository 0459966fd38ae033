// The operating-system layer: the few system calls that the text streams and
// the exit sequence rest on.  Every call goes through the table `os_calls`,
// whose defaults are the real system calls; a test swaps one entry to make a
// read or a write fail, fall short or be interrupted, and the rest of the
// library cannot tell the difference.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace rtl {

struct OsCalls {
  ssize_t (*read)(int fd, void* buf, std::size_t count);
  ssize_t (*write)(int fd, const void* buf, std::size_t count);
  int (*fstat)(int fd, struct stat* st);
};

extern OsCalls os_calls;
extern const OsCalls real_os_calls;

// Standard handles, as the file descriptors they are on this platform.
constexpr int STD_INPUT_FD = 0;
constexpr int STD_OUTPUT_FD = 1;
constexpr int STD_ERROR_FD = 2;

// One read of at most `count` bytes, retried when a signal interrupts it.
// Returns false when it fails; `got` is then 0 and errno tells why.
bool os_read_bytes(int fd, void* buf, std::size_t count, std::size_t& got);

// Writes all `count` bytes, going on after a short write and retrying after
// an interruption, as a synchronous write does.  Returns false when a call
// fails; `written` is the total written until then.
bool os_write_bytes(int fd, const void* buf, std::size_t count, std::size_t& written);

// The character-device test: true for terminals and devices such as
// /dev/null, false for regular files, pipes and handles that are not open.
bool os_is_char_device(int fd);

// The error number of the call that has just failed.
int os_last_error();

// Ends the process with the status, running no C library exit handlers.
[[noreturn]] void os_exit(int status);

// From start-up on, a write to a pipe whose reader has gone is an ordinary
// failed write (EPIPE) instead of a signal that kills the process.
void os_ignore_sigpipe();

}  // namespace rtl
