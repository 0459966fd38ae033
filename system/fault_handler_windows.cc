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
// while the walk reads a frame) or in report_fault on the run-time
// library's own stack (a fault anywhere else, the stack itself perhaps
// overflowed).  So every fault
// reaches the filter as a first fault, never as one nested inside it.  A
// fault of a report's own starts the exit sequence anew at the top of that
// stack, up to kMaxFaultExits of them.
//
// Every other exception (Wine raises one for SIGABRT, SIGFPE, SIGTRAP and
// SIGILL sent from outside) is kOtherExceptionStatus, and ends the process
// at once, nothing more written: several of them cannot be resumed at all.
//
// Everything the handler reads and writes lies on pages of its own
// (own_pages_windows.h), on the stack, or in the thread's own record, so a
// fault of any page of the program's data cannot make it fault in turn:
// not its counters, not the walk's guard, not the calls it makes.  It ends
// the process itself whenever resuming could fault again without end: at
// the bound of exit sequences, after as many faults in the frame walk as
// the walks of those sequences, and for the exceptions above.  It then
// calls TerminateProcess at the address that install_fault_handler read
// from the import address table into those pages: Wine maps the table's
// page from the program's file, and a file truncated while the program
// runs takes that page with it (Linux lets a mapped file shrink), and with
// it every call of kernel32 made the ordinary way.  The status it ends
// with is the one in force, read only where its page can be read.
#include <windows.h>

#include "arch/context_windows.h"
#include "report/own_pages_windows.h"
#include "report/own_stack.h"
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

struct HandlerState {
  // Set by install_fault_handler, before any exception: the calls the
  // handler makes, where the status in force lies, the top of the stack it
  // resumes a thread on.  64-bit code would reach another file's variable
  // through a pointer that the image keeps in its read-only data, a page
  // that may be gone too.
  BOOL(WINAPI* terminate_process)(HANDLE, UINT);
  SIZE_T(WINAPI* virtual_query)(LPCVOID, PMEMORY_BASIC_INFORMATION, SIZE_T);
  HANDLE process;
  const LONGINT* status_in_force;
  char* stack_top;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter;
  PVOID vectored_handler;
  // Exit sequences that faults have started, and faults that ended a frame
  // walk.  Each exit sequence walks the frames once, the first error's too.
  int fault_exits;
  int walk_faults;
  // Where the last fault outside the walk was.
  void* fault_address;
  void* fault_frame;
};

OwnPages<HandlerState> handler;

HandlerState& state() { return handler.value; }

bool is_fault(DWORD code) {
  return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR ||
         code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_STACK_OVERFLOW;
}

// Where a fault outside the walk resumes: called by no one, entered with a
// nil return address on the own stack.
[[noreturn]] void report_fault() {
  const HandlerState& s = state();
  HANDLEERRORADDRFRAME(kFaultError, s.fault_address, s.fault_frame);
}

bool readable(const MEMORY_BASIC_INFORMATION& region) {
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && (region.Protect & kReadable) != 0 &&
         (region.Protect & PAGE_GUARD) == 0;
}

// Ends the process from inside the filter with the status in force, or
// with `status` while none is, or where none can be read: no exit
// sequence, no library code.
[[noreturn]] void end_now(UINT status) {
  const HandlerState& s = state();
  MEMORY_BASIC_INFORMATION region;
  if (s.virtual_query(s.status_in_force, &region, sizeof region) == sizeof region &&
      readable(region)) {
    const auto in_force = static_cast<UINT>(*s.status_in_force);
    status = in_force != 0 ? in_force : status;
  }
  s.terminate_process(s.process, status);
  // TerminateProcess does not return when it ends its own process.
  __builtin_trap();
}

// The exceptions that a vectored handler takes: those of error or warning
// severity (a fault, a breakpoint, Wine's for its signals).  The
// informational ones (a debug string's) go on as they would.
bool ends_the_run(DWORD code) { return (code & 0x80000000U) != 0; }

LONG WINAPI on_fault(EXCEPTION_POINTERS* info) {
  HandlerState& s = state();
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  if (!is_fault(code)) {
    end_now(kOtherExceptionStatus);
  }
  CONTEXT& context = *info->ContextRecord;
  if (walk_guarded()) {
    if (s.walk_faults > kMaxFaultExits) {
      end_now(kFaultError);
    }
    s.walk_faults = s.walk_faults + 1;
    resume_at_walk_exit(context);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (s.fault_exits >= kMaxFaultExits) {
    end_now(kFaultError);
  }
  s.fault_exits = s.fault_exits + 1;
  s.fault_address = context_address(context);
  s.fault_frame = context_frame(context);
  resume_in_call(context, report_fault, s.stack_top);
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
  HandlerState& s = state();
  s.terminate_process = TerminateProcess;
  s.virtual_query = VirtualQuery;
  s.process = GetCurrentProcess();
  s.status_in_force = &operatingsystem_result;
  s.stack_top = own_stack_base() + kOwnStackSize;
  s.fault_exits = 0;
  s.walk_faults = 0;
  s.previous_filter = SetUnhandledExceptionFilter(on_fault);
  if constexpr (kVectoredFaultHandler) {
    s.vectored_handler = AddVectoredExceptionHandler(1, on_exception);
  }
}

void withdraw_fault_handler() {
  HandlerState& s = state();
  if constexpr (kVectoredFaultHandler) {
    RemoveVectoredExceptionHandler(s.vectored_handler);
    s.vectored_handler = nullptr;
  }
  SetUnhandledExceptionFilter(s.previous_filter);
}

}  // namespace rtl
