// The settings of the faulty copies of the program, read from the
// environment by one parser for every platform family.  Each kind of call
// has a fault plan, the one the unit tests' fakes run by, whose fields are
// named
//
//   SOMMA_TEST_<KIND>_<FIELD>=N
//
// with KIND READ (the reads of standard input) or WRITE (the writes of
// standard output), and FIELD one of
//
//   FAIL_AT             the Nth call fails
//   FAIL_AFTER          with 1: and so does every call after it
//   ERROR               the error number those failures give (the
//                       family's own by default: EIO, ERROR_GEN_FAILURE)
//   MAX_BYTES           a call moves at most N bytes
//   SHORT_AT            the Nth call moves half of what it may
//   INTERRUPT_AT        the Nth call is first interrupted once
//   STALL_FROM          from the Nth call on, a call moves nothing
//   FAULT_AT            the Nth call makes a memory fault instead
//   FAULT_AFTER         with 1: and so does every call after it
//   FAULT_ON_RETURN_AT  the Nth call moves its bytes, then makes a memory
//                       fault before it returns
//   FAULT_ON_RETURN_AFTER  with 1: and so does every call after it
//   HOLD_AT             the Nth call, to a terminal, hands over its first
//   HOLD_AFTER          N bytes (0 by default), then stops the terminal's
//                       output, as Ctrl-S does, and writes the rest, which
//                       waits until the output is started again
//
// (fault_plan.h says what each does); and, apart from the plans,
//
//   SOMMA_TEST_FAIL_LINE_TABLE=1  the first line lookup raises run-time
//                                 error 100, as a read of the table that
//                                 fails after it was opened would
//   SOMMA_TEST_STDOUT_DEVICE=1    the device test calls standard output a
//                                 character device, whatever it is: each
//                                 line leaves at its line end, as at a
//                                 terminal
//   SOMMA_TEST_FAULTS_IGNORED=1   (POSIX) once the fault handler is in
//                                 place, SIGSEGV and SIGBUS are taken on
//                                 its stack by a handler that only
//                                 returns: a probe of what a flood of them
//                                 does to the emulator, the program aside
//   SOMMA_TEST_OUTPUT_BUFFER=N    OUTPUT's buffer holds N bytes (1 to 256)
//                                 instead of 256: the prompt, the label and
//                                 the sum, which fit a whole buffer, then
//                                 write out a full one on their way, and
//                                 each of those writes can fail
//
// and what only the Windows copy takes, each at the Nth read of standard
// input (a number X in hexadecimal, with or without 0x):
//
//   SOMMA_TEST_RAISE_AT=N         the read raises the exception of code
//   SOMMA_TEST_RAISE_CODE=X       X instead, from a routine of its own;
//   SOMMA_TEST_RAISE_NONCONTINUABLE=1  as one that cannot be resumed
//   SOMMA_TEST_PROTECT_AT=N       the read returns with the page that holds
//   SOMMA_TEST_PROTECT_PAGE=X     the address X made no-access, or
//   SOMMA_TEST_PROTECT_READ_ONLY=1  read-only, as another thread or a
//                                 debugger could make it while the program
//                                 waits
//   SOMMA_TEST_CONSOLE_EVENT_AT=N the read first has the console control
//   SOMMA_TEST_CONSOLE_EVENT=E    event E (0 Ctrl-C, 1 Ctrl-Break, 2 the
//                                 console closed) taken as a console hands
//                                 it over: the program's control handler
//                                 called on a thread of its own
//
// and, at the end of every run,
//
//   SOMMA_TEST_RAISE_AT_EXIT=X    once the exit sequence has withdrawn the
//                                 fault handler, the exception of code X is
//                                 raised, as one from outside may arrive in
//                                 the run's last moments
//
// C headers only: the copies are built like the program, against its C
// library alone.
#pragma once

#include <stdint.h>

#include "tests/support/fault_plan.h"
#include "textio/types.h"

struct FaultSettings {
  fake_os::FaultPlan reads;   // of standard input
  fake_os::FaultPlan writes;  // of standard output
  bool fail_line_table = false;
  bool stdout_device = false;
  bool faults_ignored = false;
  rtl::LONGINT output_buffer = 0;  // OUTPUT's capacity; 0 for the program's own
  // Each at a read of standard input, counted from 1; 0 for none.
  int raise_at = 0;
  uint32_t raise_code = 0;
  bool raise_noncontinuable = false;
  int protect_at = 0;
  uintptr_t protect_page = 0;
  bool protect_read_only = false;
  int console_event_at = 0;
  uint32_t console_event = 0;
  uint32_t raise_at_exit = 0;  // 0 for none
};

// What the environment sets; a failure gives `error` where its plan names
// none.
FaultSettings fault_settings_from_env(int error);
