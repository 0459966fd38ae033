#include <signal.h>
#include <ucontext.h>

#include "arch/fault_context.h"
#include "arch/frame_record.h"
#include "report/own_stack.h"
#include "report/walk_guard.h"
#include "system/error.h"
#include "system/error_state.h"
#include "system/fault_handler.h"
#include "textio/call_frame.h"
#include "textio/inoutres.h"
#include "textio/os.h"

namespace rtl {

namespace {

// The faults that the handler takes, blocked while it decides what a fault
// means and again from the withdrawal of the handler to the process exit.
sigset_t fault_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGSEGV);
  sigaddset(&set, SIGBUS);
  return set;
}

// Exit sequences that faults have started, each inside the one before on
// the fault stack: the first fault's, then one for each fault the program
// raises itself while a report is made outside the frame walk.  A fault
// that would start one more ends the process at once.  A fault in the walk
// leaves to the walk's guard and starts none.
volatile sig_atomic_t fault_exits = 0;

// The frame address of the process entry, which bounds the records of the
// program's frames, each a record of a routine the entry calls or of one
// below it (arch/frame_record.h); nil when the entry did not say it, as in
// tests.
const void* stack_top = nullptr;

uintptr_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Whether the frame register's value can be a frame of code whose stack
// pointer was `sp`: aligned, at or above the stack pointer, and within the
// stack it runs on (the run-time library's own, or the program's, whose
// frames are the entry's and its callees').  A C library routine may hold
// anything there, such as an argument of a system call.
bool lies_on_the_stack(const void* frame, const void* sp) {
  const uintptr_t f = address_of(frame);
  if (frame == nullptr || f % alignof(void*) != 0 || f < address_of(sp)) {
    return false;
  }
  if (on_own_stack(sp)) {
    return on_own_stack(frame);
  }
  // The entry's own record is the frame register of a routine it calls, at
  // that routine's first instructions.
  const void* const record = frame;
  const void* const frame_address = stack_top;
  return frame_address == nullptr || record_of_a_callee(record, frame_address) ||
         record == frame_record_of(const_cast<void*>(frame_address));
}

// A frame record made up for a routine that the signal found without one
// of its own: its return address, and its caller's frame, at the words
// where the walk reads them.  One for each exit sequence that a fault
// starts, for they nest.
constexpr int kRecordWords = 32;
constexpr int kRecordBase = 16;  // every processor's offsets fit around it
void* made_up_records[kMaxFaultExits + 1][kRecordWords];

void* made_up_record(void* return_address, void* caller_frame) {
  void** record = made_up_records[fault_exits] + kRecordBase;
  record[kCallerAddrWord] = return_address;
  record[kCallerFrameWord] = caller_frame;
  return record;
}

// kill, sigqueue, tgkill and the like give si_code <= 0; a fault of the
// program's own code gives the kernel's reason, which is positive.
bool sent_from_outside(const siginfo_t& info) { return info.si_code <= 0; }

void on_fault(int /*signal*/, siginfo_t* info, void* context) {
  // SIGSEGV and SIGBUS are blocked here until the fault has been judged, so
  // no other one comes between the test of the exit state and its change.
  if (sent_from_outside(*info) && exit_begun()) {
    return;  // the program is ending already: what it ends with stands
  }
  if (!walk_guarded()) {
    if (fault_exits >= kMaxFaultExits) {
      os_exit(operatingsystem_result);
    }
    fault_exits = fault_exits + 1;
    if (!exit_begun()) {
      // An I/O error may wait for the check that follows main's operation
      // (between a failed read and that check): left pending, it would
      // keep every write of the exit sequence from happening, main's
      // output and the report alike.  The fault ends the run in its place.
      INOUTRES = 0;
    }
    begin_exit();
  }
  // From here on a fault the program raises itself reaches this handler
  // again: to end the frame walk, or to start the exit sequence anew.  A
  // fault sent from outside, held back until now, is let in and changes
  // nothing.
  const sigset_t faults = fault_signals();
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  const auto& interrupted = *static_cast<const ucontext_t*>(context);
  // A signal sent while the program waits in a system call finds the frame
  // register as the C library left it (32-bit x86 passes an argument in
  // it); the layer's own frame is where the chain of the program's frames
  // goes on.  Such a signal is taken only before the program ends, while
  // the layer's record of its call is still true.  The frame register is
  // followed only where it can be a frame; where it cannot, the layer's
  // record of a call under way is the one frame known.
  const bool from_outside = sent_from_outside(*info);
  void* frame = from_outside ? frame_record_of(os_call_frame()) : nullptr;
  if (frame == nullptr) {
    frame = fault_frame(interrupted);
    const bool on_the_stack = lies_on_the_stack(frame, fault_stack_pointer(interrupted));
    // Sent at a routine's entry or return, the signal finds its frame record
    // not made: the frame register is its caller's, and its return address,
    // the true caller's line, is where the processor keeps it then.  The
    // caller's record is nil at the entry of the outermost routine, whose
    // walk is that one line.  Only a signal sent from outside is judged so:
    // its address is an instruction that was about to run, and its stack
    // pointer sound.
    void* const return_address = from_outside && (on_the_stack || frame == nullptr)
                                     ? unframed_return_address(interrupted)
                                     : nullptr;
    if (return_address != nullptr) {
      frame = made_up_record(return_address, frame);
    } else if (!on_the_stack) {
      frame = frame_record_of(os_call_frame());
    }
  }
  raise_fault_error(kFaultError, fault_address(interrupted), frame);
}

void set_fault_action(void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action = {};
  if (handler != nullptr) {
    action.sa_sigaction = handler;
    action.sa_mask = fault_signals();
    // Restarted: a system call that the C library or the line lookup does
    // not retry goes on after a fault that the handler ignores.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  } else {
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
  }
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

void install_fault_handler(const void* top) {
  stack_top = top;
  note_call_frame(__builtin_frame_address(0));
  stack_t stack = {};
  // Each exit sequence that a fault starts runs inside the one before on
  // the run-time library's own stack.
  stack.ss_sp = own_stack_base();
  stack.ss_size = kOwnStackSize;
  sigaltstack(&stack, nullptr);
  set_fault_action(on_fault);
  // Blocked, a fault sent from outside would never reach the handler, and
  // one of the program's own would end it at once.
  const sigset_t faults = fault_signals();
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  note_call_frame(nullptr);
}

void withdraw_fault_handler() {
  // A fault sent from outside after this would end the process with the
  // signal's status instead of the run's: held back, it dies with the
  // process.
  const sigset_t faults = fault_signals();
  sigprocmask(SIG_BLOCK, &faults, nullptr);
  set_fault_action(nullptr);
}

}  // namespace rtl
