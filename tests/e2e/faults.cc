// Test-only faults, linked into a copy of the program for the end-to-end
// tests.  No real device fails a write and still shows the report on the
// same standard output, so this file's static initialiser swaps entries of
// the operating-system layer and of the line table, as the environment asks:
//
//   SOMMA_TEST_FAIL_WRITE=N       the Nth write of standard output fails
//   SOMMA_TEST_FAIL_READ=N        the Nth read of standard input fails
//   SOMMA_TEST_ERRNO=E            the error number those failures give (EIO)
//   SOMMA_TEST_FAULT_READ=N       the Nth read of standard input makes a
//                                 memory fault (SIGSEGV) instead
//   SOMMA_TEST_FAULT_WRITE=N      the Nth write of standard output makes a
//                                 memory fault instead
//   SOMMA_TEST_FAULT_WRITES_FROM=N  every write of standard output from the
//                                 Nth on makes a memory fault instead
//   SOMMA_TEST_FAULT_AFTER_WRITE=N  the Nth write of standard output makes a
//                                 memory fault once it has written, before
//                                 it returns
//   SOMMA_TEST_STALL_WRITE=N      the Nth write of standard output, a
//                                 terminal, hands over its first
//   SOMMA_TEST_STALL_AFTER=K      K bytes (0 by default), then stops the
//                                 terminal's output, as Ctrl-S does, and
//                                 writes the rest, which waits until the
//                                 output is started again
//   SOMMA_TEST_FAIL_LINE_TABLE=1  the first line lookup raises run-time
//                                 error 100, as a read of the table that
//                                 fails after it was opened would
//   SOMMA_TEST_STDOUT_DEVICE=1    the device test calls standard output a
//                                 character device, whatever it is: each
//                                 line leaves at its line end, as at a
//                                 terminal
//   SOMMA_TEST_OUTPUT_BUFFER=N    OUTPUT's buffer holds N bytes (1 to 256)
//                                 instead of 256: the prompt, the label and
//                                 the sum, which fit a whole buffer, then
//                                 write out a full one on their way, and
//                                 each of those writes can fail
//
// Without them the copy behaves as the program does.  Built like the
// program, against its C library alone: C headers only.
#include <errno.h>
#include <stdint.h>
#include <termios.h>
#include <unistd.h>

#include "faults_shared.h"
#include "report/line_info.h"
#include "textio/os.h"
#include "textio/os_posix.h"
#include "textio/standard_streams.h"

namespace {

long fail_write_at = 0;
long fail_read_at = 0;
long fault_read_at = 0;
long fault_write_at = 0;
bool fault_later_writes = false;
long fault_after_write_at = 0;
long stall_write_at = 0;
size_t stall_after = 0;
int fault_errno = EIO;
long writes = 0;
long reads = 0;
bool stdout_device = false;
long output_buffer = 0;
// Never mapped: the first page of the address space.  Volatile, so that
// the compiler neither knows the address nor drops the store through it.
volatile uintptr_t unmapped_address = 8;

ssize_t write_failing(int fd, const void* buf, size_t count) {
  if (fd == STDOUT_FILENO && ++writes == fail_write_at) {
    errno = fault_errno;
    return -1;
  }
  return rtl::kRealOsCalls.write(fd, buf, count);
}

ssize_t read_failing(int fd, void* buf, size_t count) {
  if (fd == STDIN_FILENO && ++reads == fail_read_at) {
    errno = fault_errno;
    return -1;
  }
  return rtl::kRealOsCalls.read(fd, buf, count);
}

// The device test is the one call made while OUTPUT is being opened, after
// its record has been set up: the place to change its capacity, once.
int fstat_faking(int fd, struct stat* st) {
  const int result = rtl::kRealOsCalls.fstat(fd, st);
  if (fd != STDOUT_FILENO) {
    return result;
  }
  if (stdout_device && result == 0) {
    st->st_mode = (st->st_mode & ~static_cast<mode_t>(S_IFMT)) | S_IFCHR;
  }
  if (output_buffer > 0 && rtl::OUTPUT.HANDLE == fd && rtl::OUTPUT.BUFINDEX == 0) {
    rtl::OUTPUT.BUFCAPACITY = static_cast<rtl::LONGINT>(output_buffer);
    output_buffer = 0;
  }
  return result;
}

// Inlined, so that the fault's address lies in the code of its caller.
[[gnu::always_inline]] inline void fault() {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the point is an address that is not memory
  *reinterpret_cast<volatile int*>(unmapped_address) = 0;
}

}  // namespace

// With C linkage, so that the tests find them in the program's symbol table
// under these names: the fault's address lies in their code.
extern "C" ssize_t somma_test_faulting_read(int fd, void* buf, size_t count) {
  if (fd == STDIN_FILENO && ++reads == fault_read_at) {
    fault();
  }
  return rtl::kRealOsCalls.read(fd, buf, count);
}

namespace {

// A write that a terminal takes part of and then holds, as one whose output
// is stopped midway: the first bytes are the kernel's, the call still waits.
// Interrupted while it waits, it returns the part, as a terminal's write does.
ssize_t stalling_write(const void* buf, size_t count) {
  const size_t first = count < stall_after ? count : stall_after;
  const ssize_t part = rtl::kRealOsCalls.write(STDOUT_FILENO, buf, first);
  if (part < 0 || static_cast<size_t>(part) < first || first == count) {
    return part;
  }
  tcflow(STDOUT_FILENO, TCOOFF);
  const ssize_t rest =
      rtl::kRealOsCalls.write(STDOUT_FILENO, static_cast<const char*>(buf) + first, count - first);
  return rest < 0 ? part : part + rest;
}

}  // namespace

extern "C" ssize_t somma_test_faulting_write(int fd, const void* buf, size_t count) {
  if (fd != STDOUT_FILENO) {
    return rtl::kRealOsCalls.write(fd, buf, count);
  }
  const long call = ++writes;
  if (call == fault_write_at || (fault_later_writes && call > fault_write_at)) {
    fault();
  }
  const ssize_t written =
      call == stall_write_at ? stalling_write(buf, count) : rtl::kRealOsCalls.write(fd, buf, count);
  if (call == fault_after_write_at) {
    fault();
  }
  return written;
}

namespace {

struct InstallFaults {
  InstallFaults() {
    fault_errno = static_cast<int>(number_from_env("SOMMA_TEST_ERRNO", EIO));
    fail_write_at = number_from_env("SOMMA_TEST_FAIL_WRITE", 0);
    fail_read_at = number_from_env("SOMMA_TEST_FAIL_READ", 0);
    fault_read_at = number_from_env("SOMMA_TEST_FAULT_READ", 0);
    stdout_device = number_from_env("SOMMA_TEST_STDOUT_DEVICE", 0) != 0;
    output_buffer = number_from_env("SOMMA_TEST_OUTPUT_BUFFER", 0);
    if (output_buffer < 0 || output_buffer > rtl::TEXTRECBUFSIZE) {
      output_buffer = 0;
    }
    if (stdout_device || output_buffer > 0) {
      rtl::os_calls.fstat = fstat_faking;
    }
    fault_write_at = number_from_env("SOMMA_TEST_FAULT_WRITE", 0);
    if (const long from = number_from_env("SOMMA_TEST_FAULT_WRITES_FROM", 0); from > 0) {
      fault_write_at = from;
      fault_later_writes = true;
    }
    fault_after_write_at = number_from_env("SOMMA_TEST_FAULT_AFTER_WRITE", 0);
    stall_write_at = number_from_env("SOMMA_TEST_STALL_WRITE", 0);
    stall_after = static_cast<size_t>(number_from_env("SOMMA_TEST_STALL_AFTER", 0));
    if (fail_write_at > 0) {
      rtl::os_calls.write = write_failing;
    } else if (fault_write_at > 0 || fault_after_write_at > 0 || stall_write_at > 0) {
      rtl::os_calls.write = somma_test_faulting_write;
    }
    if (fail_read_at > 0) {
      rtl::os_calls.read = read_failing;
    } else if (fault_read_at > 0) {
      rtl::os_calls.read = somma_test_faulting_read;
    }
    if (number_from_env("SOMMA_TEST_FAIL_LINE_TABLE", 0) != 0) {
      rtl::line_table.find = somma_test_failing_find;
    }
  }
};

const InstallFaults kInstallFaults;

}  // namespace
