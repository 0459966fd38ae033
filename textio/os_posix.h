// The system calls of the POSIX operating-system layer, reached through a
// table whose defaults are the real calls.  A test swaps an entry to make a
// read or a write fail, fall short or be interrupted; the retries and the
// continued writes of os_posix.cc run over whatever the table holds.
#pragma once

#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace rtl {

struct OsCalls {
  ssize_t (*read)(int fd, void* buf, size_t count);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*fstat)(int fd, struct stat* st);
};

extern OsCalls os_calls;
extern const OsCalls kRealOsCalls;

}  // namespace rtl
