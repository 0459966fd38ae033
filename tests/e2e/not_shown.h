// What a target cannot show through the end-to-end cases, and why: the one
// list of them.  A case that needs one of these names it, and on a target
// that cannot show it the case skips with the reason:
//
//   E2E_SKIP_WHERE_NOT_SHOWN(kWineDrawsTheConsole);
//
// The Windows program runs under Wine (E2E_UNDER_WINE); where Wine shows
// Windows's own behaviour instead, a Windows case (windows/) checks that.
// The Linux program of another processor runs under qemu-user, the runner's
// emulator, which shows some things differently from the kernel.
#pragma once

#include <gtest/gtest.h>

#include "run_program.h"
#include "runner.h"

namespace e2e {

struct Limit {
  // Why the Windows program under Wine cannot show it; nil where it can.
  const char* under_wine = nullptr;
  // Why a Linux program that an emulator runs cannot show it; nil where it
  // can.
  const char* under_emulator = nullptr;
  // The same for the 64-bit Windows program, under Wine's 64-bit loader,
  // where it differs.
  const char* under_wine64 = nullptr;
  // Why the sanitizer build's program cannot show it; nil where it can.
  const char* under_sanitizers = nullptr;
};

// At a terminal Wine gives the program a console that draws the screen
// itself: every write wrapped in escape sequences that hide and show the
// cursor, trailing blanks drawn as an erase, what is typed echoed, and no
// process of the program sleeping in a read of its standard input (its
// console is another process).  windows/windows_terminal_test.cc checks what
// remains.
inline constexpr Limit kWineDrawsTheConsole{
    "Wine's console draws the screen itself (escape sequences, erased trailing blanks, its own "
    "echo) and no process of the program sleeps in a read of the terminal; "
    "windows_terminal_test.cc checks the Windows program at a terminal"};

// A closed standard input and a directory as standard input are both a disk
// file to Wine, whose ReadFile fails with 1 (ERROR_INVALID_FUNCTION): the
// Windows case ClosedOrDirectoryInputIsWineError1 expects that.
inline constexpr Limit kWineReadsAnInputItCannotOpenAsError1{
    "Wine shows a closed or directory standard input as a disk file whose ReadFile fails with "
    "error 1, not EBADF or EISDIR; WindowsReadError.ClosedOrDirectoryInputIsWineError1 checks it"};

// Windows has no non-blocking anonymous pipe that a read finds empty: Wine's
// ReadFile waits for the writer instead of failing with EAGAIN.
inline constexpr Limit kWineWaitsOnAnEmptyPipe{
    "Wine's ReadFile waits on an empty non-blocking pipe instead of failing with EAGAIN: Windows "
    "has no such read"};

// Windows has no signals.  A SIGSEGV or SIGBUS sent to the Windows
// program's process reaches Wine, which runs it, not a fault of the
// program's own code; the Windows fault handler is shown by the faulty
// copy's faults instead (MemoryFault, FaultRaisedWhileEnding).
inline constexpr Limit kWineHasNoSignalsFromOutside{
    "Windows has no signals: a SIGSEGV or SIGBUS sent from outside reaches Wine's own process, "
    "and no process of the program sleeps in a read or a write that a test could wait for"};

// Windows gives a program the stack that its file's header reserves, and
// Wine does so too: RLIMIT_STACK limits Wine's own threads, not the
// program's stack, so a limit shows nothing of the Windows program.
inline constexpr Limit kWineHasNoStackLimit{
    "Windows gives a program the stack its file's header reserves: RLIMIT_STACK limits Wine's "
    "own threads, not the program's stack"};

// The Windows program reads its line table from its module's file by name,
// and only when that file is the image that runs: deleted, renamed or
// replaced while it runs, the report's lines are plain, which
// windows_under_faults_test.cc shows.
inline constexpr Limit kWindowsReadsTheTableByName{
    "Windows reads the line table from the module's file by its name, and only when it is the "
    "running image: once that file is gone or replaced the lines are plain "
    "(windows_under_faults_test.cc)"};

// Windows has no file-size limit.  RLIMIT_FSIZE set for the Windows
// program's process limits Wine and its server, which then fail in ways
// of their own (the wineserver stops), not the program's write.
inline constexpr Limit kWineHasNoFileSizeLimit{
    "Windows has no file-size limit: RLIMIT_FSIZE limits Wine and its server, which stop, not "
    "the program's write"};

// qemu-user may lose a process to a flood of signals from outside, each one
// taken on the alternate signal stack and returned from: measured with 50
// kill -SEGV sent to the program waiting for input, 8 runs of 30 under
// qemu-arm and 12 of 30 under qemu-s390x ended killed by SIGSEGV with
// nothing written, none of 30 on x86-64 itself.  A flood case under the
// emulator that ends so skips only when a probe, the faulty copy with a
// handler that only returns in the fault handler's place, dies of the same
// flood too (signals_test.cc).
inline constexpr Limit kEmulatorLosesSignalFloods{
    nullptr,
    "qemu-user now and then dies of a flood of signals taken on an alternate stack (measured: 8 "
    "of 30 runs for 32-bit ARM, 12 of 30 for IBM Z, killed by SIGSEGV with nothing written); "
    "natively every run holds"};

// The sanitizer build's program is linked dynamically and runs on the C
// library's shared objects and the sanitizers' run-time library: a signal
// from outside that lands in their code outside a call that the run-time
// library notes gives a walk through their frames that stops short of main
// (measured: 2 runs of 8, each of 200 signals, with the machine loaded).
// The shipped program, static, shows the case.
inline constexpr Limit kSanitizersRunOnFramesOfTheirOwn{
    .under_sanitizers =
        "the sanitizer build runs on shared libraries: a signal landing in their code gives a walk "
        "that stops short of main; the shipped static program shows the case"};

// Wine's 64-bit loader cannot start a program whose path is longer than 260
// characters: wine's start fails with "File not found" (the 32-bit loader
// starts it).
inline constexpr Limit kWine64StartsNoLongPath{
    .under_wine64 =
        "Wine's 64-bit loader cannot start a program from a path longer than 260 characters "
        "(ShellExecuteEx: File not found); the 32-bit program shows the case"};

// The reason `limit` gives on this target, or nil where the target shows it.
inline const char* not_shown(const Limit& limit) {
#if defined(E2E_UNDER_WINE) && defined(E2E_UNDER_WINE64)
  return limit.under_wine64 != nullptr ? limit.under_wine64 : limit.under_wine;
#elif defined(E2E_UNDER_WINE)
  return limit.under_wine;
#else
  const bool emulated = command_line(SOMMA_PATH, {}).front() != SOMMA_PATH;
  if (emulated && limit.under_emulator != nullptr) {
    return limit.under_emulator;
  }
  return setting_number("SOMMA_E2E_SANITIZED") != 0 ? limit.under_sanitizers : nullptr;
#endif
}

}  // namespace e2e

// Skips the case where the target cannot show `limit`, with its reason.
#define E2E_SKIP_WHERE_NOT_SHOWN(limit) \
  if (const char* e2e_reason = ::e2e::not_shown(limit)) GTEST_SKIP() << e2e_reason
