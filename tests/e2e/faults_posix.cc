// The POSIX part of the faulty copy of the program (faults_shared.h): the
// reads of standard input and the writes of standard output meet the fates
// that the plans deal them, a failure as an errno, an interruption as EINTR,
// a memory fault as a store to an address that is not memory, a held write
// by stopping the terminal's output midway; the device test answers as
// SOMMA_TEST_STDOUT_DEVICE asks; and SOMMA_TEST_FAULTS_IGNORED puts a
// handler that only returns in the fault handler's place.
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <termios.h>
#include <unistd.h>

#include "faults_shared.h"
#include "textio/os_posix.h"

const int kFamilyError = EIO;

namespace {

using fake_os::Fate;
using fake_os::MemoryFault;
using fake_os::Outcome;

// Never mapped: the first page of the address space.  Volatile, so that
// the compiler neither knows the address nor drops the store through it.
volatile uintptr_t unmapped_address = 8;

// Inlined, so that the fault's address lies in the code of its caller.
[[gnu::always_inline]] inline void fault() {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the point is an address that is not memory
  *reinterpret_cast<volatile int*>(unmapped_address) = 0;
}

// -1 with errno set for a call that fails or is interrupted; 0 for one that
// is to move its bytes.
int refused(const Fate& fate) {
  switch (fate.outcome) {
    case Outcome::kMove:
      return 0;
    case Outcome::kInterrupt:
      errno = EINTR;
      return -1;
    case Outcome::kFail:
      break;
  }
  errno = fate.error;
  return -1;
}

// A write that a terminal takes part of and then holds, as one whose output
// is stopped midway: the first bytes are the kernel's, the call still waits.
// Interrupted while it waits, it returns the part, as a terminal's write does.
ssize_t held_write(const void* buf, size_t first, size_t count) {
  const ssize_t part = rtl::kRealOsCalls.write(STDOUT_FILENO, buf, first);
  if (part < 0 || static_cast<size_t>(part) < first) {
    return part;
  }
  tcflow(STDOUT_FILENO, TCOOFF);
  const ssize_t rest =
      rtl::kRealOsCalls.write(STDOUT_FILENO, static_cast<const char*>(buf) + first, count - first);
  return rest < 0 ? part : part + rest;
}

int fstat_faking(int fd, struct stat* st) {
  const int result = rtl::kRealOsCalls.fstat(fd, st);
  if (fd == STDOUT_FILENO && result == 0) {
    st->st_mode = (st->st_mode & ~static_cast<mode_t>(S_IFMT)) | S_IFCHR;
  }
  return result;
}

// A read or a write as its fate has it: `call` makes the real call for the
// bytes the fate lets it move.  Inlined, with the fault, so that a memory
// fault's address lies in the code of the entry below that calls it.
template <typename RealCall>
[[gnu::always_inline]] inline ssize_t meet(const Fate& fate, RealCall call) {
  if (fate.memory_fault == MemoryFault::kOnEntry) {
    fault();
  }
  if (refused(fate) != 0) {
    return -1;
  }
  const ssize_t moved = call();
  if (fate.memory_fault == MemoryFault::kOnReturn) {
    fault();
  }
  return moved;
}

}  // namespace

// With C linkage, so that the tests find them in the program's symbol table
// under these names: a memory fault's address lies in their code.
extern "C" ssize_t somma_test_faulting_read(int fd, void* buf, size_t count) {
  if (fd != STDIN_FILENO) {
    return rtl::kRealOsCalls.read(fd, buf, count);
  }
  const Fate fate = next_read_fate(count);
  return meet(fate, [&] { return rtl::kRealOsCalls.read(fd, buf, fate.bytes); });
}

extern "C" ssize_t somma_test_faulting_write(int fd, const void* buf, size_t count) {
  if (fd != STDOUT_FILENO) {
    return rtl::kRealOsCalls.write(fd, buf, count);
  }
  const Fate fate = next_write_fate(count);
  return meet(fate, [&] {
    return fate.held ? held_write(buf, fate.bytes, count)
                     : rtl::kRealOsCalls.write(fd, buf, fate.bytes);
  });
}

namespace {

void only_return(int /*signal*/, siginfo_t* /*info*/, void* /*context*/) {}

}  // namespace

// The POSIX copy is linked with --wrap for the installation of the
// interrupt's handler (tests/e2e/faulty_copy.cmake), which the process
// entry makes right after the fault handler's, on the stack it set up.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __real__ZN3rtl25install_interrupt_handlerEv();

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __wrap__ZN3rtl25install_interrupt_handlerEv() {
  __real__ZN3rtl25install_interrupt_handlerEv();
  if (fault_settings.faults_ignored) {
    struct sigaction action = {};
    action.sa_sigaction = only_return;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
  }
}

void install_family_faults() {
  rtl::os_calls.read = somma_test_faulting_read;
  rtl::os_calls.write = somma_test_faulting_write;
  if (fault_settings.stdout_device) {
    rtl::os_calls.fstat = fstat_faking;
  }
}
