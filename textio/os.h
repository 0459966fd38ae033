// The operating-system layer: the few calls that the text streams and the
// exit sequence rest on.  Each platform family has one implementation in a
// file of its own (os_posix.cc, os_windows.cc), which reaches its system
// calls through a table that tests swap (os_posix.h, os_windows.h); nothing
// above this interface knows which one it runs on.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "textio/types.h"

namespace rtl {

// An operating-system handle: a file descriptor on POSIX systems, a HANDLE
// (32 bits wide) on 32-bit Windows.
using OSHANDLE = int32_t;

enum class StdHandle { kInput, kOutput, kError };

// The handle of a standard stream.  Not tested: a standard handle that is
// not open shows up as a failing read or write.
OSHANDLE os_std_handle(StdHandle which);

// One read of at most `count` bytes, retried when a signal interrupts it
// (POSIX).
// Returns false when it fails; `got` is then the count that the failed call
// delivered (0 on POSIX systems) and os_last_error() tells why.
bool os_read(OSHANDLE handle, void* buf, size_t count, size_t& got);

// Writes all `count` bytes, as a synchronous write does: on POSIX systems by
// going on after a short write and retrying after an interruption; on
// Windows one WriteFile does so itself.  Returns false when a call
// fails; `written` is the total written until then.
bool os_write(OSHANDLE handle, const void* buf, size_t count, size_t& written);

// The character-device test: true for terminals (consoles) and devices such
// as /dev/null, false for regular files, pipes and handles that are not open.
bool os_is_char_device(OSHANDLE handle);

// The error number of the read or write that has just failed.
LONGINT os_last_error();

// The error number of a read from a pipe whose writer has gone, which is
// plain end of input.
extern const LONGINT kOsBrokenPipeError;

// What the process needs before its first write: on POSIX systems, a write to
// a pipe whose reader has gone, and one past the file-size limit, become
// ordinary failed writes (EPIPE, EFBIG) instead of signals (SIGPIPE,
// SIGXFSZ) that kill the process.
void os_start_up();

// Ends the process with the status, running no C library exit handlers.
[[noreturn]] void os_exit(LONGINT status);

}  // namespace rtl
