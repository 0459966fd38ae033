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
extern const OsCalls real_os_calls;

// The frame of the layer's read, write or device test while it is inside
// its system call, nil while it is not.  A signal that arrives there finds the frame
// register as the C library left it, which on some processors holds an
// argument of the call; the fault handler starts the report's frame walk
// here instead, so that it climbs the program's frames on every processor.
void* os_call_frame();

// Notes the frame of another routine of the run-time library while it calls
// the C library (nil once the call has returned), for the same walk.
void note_call_frame(void* frame);

}  // namespace rtl
