// The fault handler on Windows: the unhandled-exception filter, the hook the
// system was designed with, and where the processor's frames cannot lead
// Windows to it (arch/<processor>/context_windows.h), a vectored handler
// that does the same first.  It sees only the exceptions that nothing else
// has handled, where a vectored handler would also see the first-chance
// exceptions that code inside Windows raises and handles itself; it is not
// called while a debugger is attached, which then sees the exception, as it
// should.  Every exception that reaches it ends the run through the exit
// sequence, so that what the program wrote is written out: none goes on to
// the system's debugger, which under Wine writes into the program's output
// and may spin at full speed until it is killed.
//
// A fault (what SIGSEGV and SIGBUS stand for on POSIX systems) is run-time
// error kFaultError; every other exception (Wine raises one for SIGABRT,
// SIGFPE and SIGTRAP sent from outside, and for SIGSEGV and SIGILL outside
// a read) is run-time error kOtherExceptionError.  The handler never runs
// the exit sequence inside the exception dispatch: it rewrites the context
// and lets Windows resume the thread, either at the exit of the report's
// frame walk (an exception while the walk reads the frames) or in
// report_exception on the run-time library's own stack (any other, the
// stack itself perhaps overflowed).  So every exception reaches the filter as a
// first one, never as one nested inside it.  An exception of a report's own
// starts the exit sequence anew at the top of that stack, up to
// kMaxFaultExits of them in all.
//
// Everything the handler reads and writes lies on pages of its own
// (own_pages_windows.h), on the stack, or in the thread's own record, so a
// fault of any page of the program's data cannot make it fault in turn:
// not its counters, not the walk's guard, not the calls it makes.  It ends
// the process itself whenever resuming could fault again without end: at
// the bound of exit sequences, after as many faults in the frame walk as
// the walks of those sequences, and for every exception once the exit
// sequence has withdrawn it.  It then calls TerminateProcess at the address
// that install_fault_handler read from the import address table into those
// pages: Wine maps the table's page from the program's file, and a file
// truncated while the program runs takes that page with it, and with it
// every call of kernel32 made the ordinary way.  The status it ends with is
// the one in force, read only where its page can be read.
#include <stdint.h>
#include <windows.h>

#include "arch/context_windows.h"
#include "report/own_pages_windows.h"
#include "report/own_stack.h"
#include "report/walk_guard.h"
#include "report/walk_guard_windows.h"
#include "system/error.h"
#include "system/error_state.h"
#include "system/fault_handler.h"
#include "textio/inoutres.h"

namespace rtl {

namespace {

// The run-time library's number for an exception that it does not
// otherwise name.
constexpr uint16_t kOtherExceptionError = 217;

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
  PVOID vectored_handler;
  // Exit sequences that exceptions have started, and faults that ended a
  // frame walk.  Each exit sequence walks the frames once, the first
  // error's too.
  int exits;
  int walk_faults;
  // The run-time error of the exit sequence that the last exception
  // started, and where it was.
  uint16_t error;
  void* address;
  void* frame;
  // From the withdrawal on, an exception ends the process at once with the
  // run's status, read when the exit sequence had written everything out.
  bool withdrawn;
  UINT final_status;
};

OwnPages<HandlerState> handler;

HandlerState& state() { return handler.value; }

bool is_fault(DWORD code) {
  return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR ||
         code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_STACK_OVERFLOW;
}

// Where an exception outside the walk resumes: called by no one, entered
// with a nil return address on the own stack.
[[noreturn]] void report_exception() {
  const HandlerState& s = state();
  if (!exit_begun()) {
    // An I/O error may wait for the check that follows main's operation:
    // left pending, it would keep every write of the exit sequence from
    // happening, main's output and the report alike.  The exception ends
    // the run in its place.
    INOUTRES = 0;
  }
  raise_fault_error(s.error, s.address, s.frame);
}

bool readable(const MEMORY_BASIC_INFORMATION& region) {
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && (region.Protect & kReadable) != 0 &&
         (region.Protect & PAGE_GUARD) == 0;
}

[[noreturn]] void end_with(UINT status) {
  const HandlerState& s = state();
  s.terminate_process(s.process, status);
  // TerminateProcess does not return when it ends its own process.
  __builtin_trap();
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
  end_with(status);
}

uintptr_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The frame register of the context, where it can be a frame of the code
// that ran: aligned, at or above the stack pointer, and below the top of
// the stack it ran on, the thread's own or the run-time library's.
// Elsewhere (the register of code that keeps no frame in it, an exception
// raised by Wine for a signal), nil: the report then names no caller.
void* frame_of(const CONTEXT& context) {
  void* const frame = context_frame(context);
  const uintptr_t f = address_of(frame);
  void* const stack = context_stack(context);
  if (frame == nullptr || f % alignof(void*) != 0 || f < address_of(stack)) {
    return nullptr;
  }
  const uintptr_t top = address_of(on_own_stack(stack) ? state().stack_top : thread_stack_top());
  return f < top ? frame : nullptr;
}

LONG WINAPI on_fault(EXCEPTION_POINTERS* info) {
  HandlerState& s = state();
  if (s.withdrawn) {
    end_with(s.final_status);
  }
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  const bool fault = is_fault(code);
  CONTEXT& context = *info->ContextRecord;
  // Whatever comes while the walk reads the frames ends the walk, and the
  // report goes on: an exception resumed elsewhere on the own stack would
  // overwrite the frames that the walk returns to.
  if (walk_guarded()) {
    if (s.walk_faults > kMaxFaultExits) {
      end_now(kFaultError);
    }
    s.walk_faults = s.walk_faults + 1;
    resume_at_walk_exit(context);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  const uint16_t error = fault ? kFaultError : kOtherExceptionError;
  if (s.exits >= kMaxFaultExits) {
    end_now(error);
  }
  s.exits = s.exits + 1;
  s.error = error;
  s.address = context_address(context);
  s.frame = frame_of(context);
  // Some exceptions are raised as ones that cannot be resumed (Wine's for
  // SIGABRT): the thread does not resume where they were raised, but in
  // the exit sequence, which is no return into what raised them.
  info->ExceptionRecord->ExceptionFlags &= ~DWORD{EXCEPTION_NONCONTINUABLE};
  resume_in_call(context, report_exception, s.stack_top);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// The exceptions that a vectored handler takes: those of error or warning
// severity (a fault, a breakpoint, Wine's for its signals).  The
// informational ones (a debug string's) go on as they would.
bool ends_the_run(DWORD code) { return (code & 0x80000000U) != 0; }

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
  s.exits = 0;
  s.walk_faults = 0;
  s.withdrawn = false;
  SetUnhandledExceptionFilter(on_fault);
  if constexpr (kVectoredFaultHandler) {
    if (s.vectored_handler == nullptr) {
      s.vectored_handler = AddVectoredExceptionHandler(1, on_exception);
    }
  }
}

// The handler stays, but reports nothing more: from here to the process
// exit an exception ends the process at once with the status in force, as
// a fault held back on POSIX dies with the process.  Put back, the previous
// filter would hand it on to the system's debugger, whose text Wine writes
// into the program's output, and whose status is the exception's.
void withdraw_fault_handler() {
  HandlerState& s = state();
  s.final_status = static_cast<UINT>(operatingsystem_result);
  s.withdrawn = true;
}

}  // namespace rtl
