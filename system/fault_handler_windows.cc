// The fault handler on Windows: the unhandled-exception filter, the hook
// Windows gives a program for the faults that nothing else handles.  It sees
// only those, where a vectored handler would also see the first-chance
// exceptions that code inside Windows raises and handles itself; it is not
// called while a debugger is attached, which then sees the fault, as it
// should.  The handler never runs the exit sequence inside the exception
// dispatch: it rewrites the faulting context and lets Windows resume the
// thread, either at the exit of the report's frame walk (a fault while the
// walk reads a frame) or in report_fault on a stack of its own (a fault
// anywhere else, the stack itself perhaps overflowed).  So every fault
// reaches the filter as a first fault, never as one nested inside it.  A
// fault of a report's own starts the exit sequence anew at the top of that
// stack, up to MAX_FAULT_EXITS of them; one more resumes in the process
// exit instead.
#include "arch/context_windows.h"
#include "report/walk_guard.h"
#include "report/walk_guard_windows.h"
#include "system/error.h"
#include "system/error_state.h"
#include "system/fault_handler.h"
#include "textio/os.h"

namespace rtl {

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

alignas(16) char fault_stack[64 * 1024];
void* fault_address = nullptr;
void* fault_frame = nullptr;

// Exit sequences that faults have started.  A fault in the frame walk
// leaves to the walk's guard and starts none.
int fault_exits = 0;

// The faults that SIGSEGV and SIGBUS stand for on POSIX systems.
bool is_fault(DWORD code) {
  return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR ||
         code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_STACK_OVERFLOW;
}

// Where a fault outside the walk resumes: called by no one, entered with a
// nil return address on fault_stack.
[[noreturn]] void report_fault() { HANDLEERRORADDRFRAME(FAULT_ERROR, fault_address, fault_frame); }

// Where a fault resumes once the exit sequences have reached their bound,
// entered as report_fault is.
[[noreturn]] void end_at_bound() { os_exit(operatingsystem_result); }

LONG WINAPI on_fault(EXCEPTION_POINTERS* info) {
  if (!is_fault(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  CONTEXT& context = *info->ContextRecord;
  if (walk_guarded()) {
    resume_at_walk_exit(context);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (fault_exits >= MAX_FAULT_EXITS) {
    resume_in_call(context, end_at_bound, fault_stack + sizeof fault_stack);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  fault_exits = fault_exits + 1;
  fault_address = context_address(context);
  fault_frame = context_frame(context);
  resume_in_call(context, report_fault, fault_stack + sizeof fault_stack);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void install_fault_handler(const void* /*stack_top*/) { previous_filter = SetUnhandledExceptionFilter(on_fault); }

void withdraw_fault_handler() { SetUnhandledExceptionFilter(previous_filter); }

}  // namespace rtl
