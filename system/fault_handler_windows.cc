// The fault handler on Windows: the unhandled-exception filter, the hook the
// system was designed with, and where the processor's frames cannot lead
// Windows to it (arch/<processor>/context_windows.h), a vectored handler
// that does the same first.  It sees only the exceptions that nothing else
// has handled, where a vectored handler would also see the first-chance
// exceptions that code inside Windows raises and handles itself; it is not
// called while a debugger is attached, which then sees the exception, as it
// should.  Every exception that reaches it ends the run: none goes on to the
// system's debugger, which under Wine spins at full speed until it is
// killed.
//
// A fault (what SIGSEGV and SIGBUS stand for on POSIX systems) is run-time
// error kFaultError.  The handler never runs the exit sequence inside the
// exception dispatch: it rewrites the faulting context and lets Windows
// resume the thread, either at the exit of the report's frame walk (a fault
// while the walk reads a frame) or in report_fault on a stack of its own (a
// fault anywhere else, the stack itself perhaps overflowed).  So every fault
// reaches the filter as a first fault, never as one nested inside it.  A
// fault of a report's own starts the exit sequence anew at the top of that
// stack, up to kMaxFaultExits of them.
//
// Every other exception (Wine raises one for SIGABRT, SIGFPE, SIGTRAP and
// SIGILL sent from outside) is kOtherExceptionStatus, and ends the process
// at once, nothing more written: several of them cannot be resumed at all.
//
// The process ends from the filter itself whenever resuming could fault
// again without end: at the bound of exit sequences, after as many faults in
// the frame walk as the walks of those sequences, and for the exceptions
// above.  It then calls TerminateProcess at the address that the start-up
// read from the import address table into memory of the process's own
// (and reads the status in force the same way):
// Wine maps the table's page from the program's file, and a file truncated
// while the program runs takes that page with it (Linux lets a mapped file
// shrink), and with it every call of kernel32 made the ordinary way.
#include "arch/context_windows.h"
#include "report/walk_guard.h"
#include "report/walk_guard_windows.h"
#include "system/error.h"
#include "system/error_state.h"
#include "system/fault_handler.h"

namespace rtl {

namespace {

// The status of an exception that is no fault: the run-time library's
// number for an exception it does not otherwise name.
constexpr UINT kOtherExceptionStatus = 217;

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

alignas(16) char fault_stack[64 * 1024];
void* fault_address = nullptr;
void* fault_frame = nullptr;

// Exit sequences that faults have started, and faults that ended a frame
// walk.  Each exit sequence walks the frames once, the first error's too.
int fault_exits = 0;
int walk_faults = 0;

bool is_fault(DWORD code) {
  return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR ||
         code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_STACK_OVERFLOW;
}

// Where a fault outside the walk resumes: called by no one, entered with a
// nil return address on fault_stack.
[[noreturn]] void report_fault() { raise_fault_error(kFaultError, fault_address, fault_frame); }

// Set by install_fault_handler, before any fault, in this file's own
// storage: 64-bit code reaches another file's variable through a pointer
// that the image keeps in its read-only data, a page that may be gone too.
BOOL(WINAPI* terminate_process)(HANDLE, UINT) = nullptr;
HANDLE this_process = nullptr;
const LONGINT* status_in_force = nullptr;

// Ends the process from inside the filter with the status in force, or with
// `status` while none is: no exit sequence, no library code.
[[noreturn]] void end_now(UINT status) {
  const auto in_force = static_cast<UINT>(*status_in_force);
  terminate_process(this_process, in_force != 0 ? in_force : status);
  // TerminateProcess does not return when it ends its own process.
  __builtin_trap();
}

// The exceptions that a vectored handler takes: those of error or warning
// severity (a fault, a breakpoint, Wine's for its signals).  The
// informational ones (a debug string's) go on as they would.
bool ends_the_run(DWORD code) { return (code & 0x80000000U) != 0; }

PVOID vectored_handler = nullptr;

LONG WINAPI on_fault(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  if (!is_fault(code)) {
    end_now(kOtherExceptionStatus);
  }
  CONTEXT& context = *info->ContextRecord;
  if (walk_guarded()) {
    if (walk_faults > kMaxFaultExits) {
      end_now(kFaultError);
    }
    walk_faults = walk_faults + 1;
    resume_at_walk_exit(context);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (fault_exits >= kMaxFaultExits) {
    end_now(kFaultError);
  }
  fault_exits = fault_exits + 1;
  fault_address = context_address(context);
  fault_frame = context_frame(context);
  resume_in_call(context, report_fault, fault_stack + sizeof fault_stack);
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
  if (!ends_the_run(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  return on_fault(info);
}

}  // namespace

void install_fault_handler(const void* /*stack_top*/) {
  terminate_process = TerminateProcess;
  this_process = GetCurrentProcess();
  status_in_force = &operatingsystem_result;
  previous_filter = SetUnhandledExceptionFilter(on_fault);
  if constexpr (kVectoredFaultHandler) {
    vectored_handler = AddVectoredExceptionHandler(1, on_exception);
  }
}

void withdraw_fault_handler() {
  if constexpr (kVectoredFaultHandler) {
    RemoveVectoredExceptionHandler(vectored_handler);
    vectored_handler = nullptr;
  }
  SetUnhandledExceptionFilter(previous_filter);
}

}  // namespace rtl
