#include "system/fault_handler.h"

#include <signal.h>
#include <ucontext.h>

#include "system/error.h"
#include "textio/os_posix.h"

namespace rtl {

namespace {

alignas(16) char fault_stack[64 * 1024];

void* fault_address(const ucontext_t& context) {
#if defined(__x86_64__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.pc);
#else
#error "no fault address for this processor"
#endif
}

void* fault_frame(const ucontext_t& context) {
#if defined(__x86_64__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_RBP]);
#elif defined(__i386__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_EBP]);
#elif defined(__aarch64__)
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(context.uc_mcontext.regs[29]);
#else
#error "no fault frame for this processor"
#endif
}

// kill, sigqueue, tgkill and the like give si_code <= 0; a fault of the
// program's own code gives the kernel's reason, which is positive.
bool sent_from_outside(const siginfo_t& info) { return info.si_code <= 0; }

void on_fault(int /*signal*/, siginfo_t* info, void* context) {
  const auto& interrupted = *static_cast<const ucontext_t*>(context);
  // A signal sent while the program waits in a system call finds the frame
  // register as the C library left it (32-bit x86 passes an argument in
  // it); the layer's own frame is where the chain of the program's frames
  // goes on.
  void* frame = sent_from_outside(*info) ? os_call_frame() : nullptr;
  if (frame == nullptr) {
    frame = fault_frame(interrupted);
  }
  HANDLEERRORADDRFRAME(FAULT_ERROR, fault_address(interrupted), frame);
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
