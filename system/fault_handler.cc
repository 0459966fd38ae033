#include "system/fault_handler.h"

#include <signal.h>
#include <ucontext.h>

#include "arch/fault_context.h"
#include "system/error.h"

namespace rtl {

namespace {

alignas(16) char fault_stack[64 * 1024];

void on_fault(int /*signal*/, siginfo_t* /*info*/, void* context) {
  const auto& interrupted = *static_cast<const ucontext_t*>(context);
  HANDLEERRORADDRFRAME(FAULT_ERROR, fault_address(interrupted), fault_frame(interrupted));
}

void set_fault_action(void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  if (handler != nullptr) {
    action.sa_sigaction = handler;
    // Not deferred: the exit sequence runs inside the handler, and a fault in
    // its frame walk must reach the handler again to end the walk.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  } else {
    action.sa_handler = SIG_DFL;
  }
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

void install_fault_handler() {
  stack_t stack = {};
  stack.ss_sp = fault_stack;
  stack.ss_size = sizeof fault_stack;
  sigaltstack(&stack, nullptr);
  set_fault_action(on_fault);
}

void withdraw_fault_handler() { set_fault_action(nullptr); }

}  // namespace rtl
