// The 32-bit x86 registers of a Windows thread's context (CONTEXT), as the
// fault handler reads them and rewrites them so that Windows resumes the
// thread elsewhere.
#pragma once

#include <stdint.h>
#include <windows.h>

namespace rtl {

// 32-bit Windows finds the handlers of a thread through the chain of records
// that fs:[0] heads, without reading the frames: the unhandled-exception
// filter sees the exceptions that this code raises.
inline constexpr bool kVectoredFaultHandler = false;

namespace context_registers {

inline void* address_in(DWORD value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

inline DWORD register_value(const void* address) {
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace context_registers

// The faulting instruction.
inline void* context_address(const CONTEXT& context) {
  return context_registers::address_in(context.Eip);
}

// The stack pointer at the faulting instruction.
inline void* context_stack(const CONTEXT& context) {
  return context_registers::address_in(context.Esp);
}

// The top of the running thread's stack, which its record (NT_TIB) holds
// at fs:4: the compilers' own way to that record is NtCurrentTeb, which GCC
// takes for a read outside an object.
inline void* thread_stack_top() {
  void* top = nullptr;
  asm("movl %%fs:4, %0" : "=r"(top));
  return top;
}

// The frame record of the routine it lies in (the frame pointer, ebp).
inline void* context_frame(const CONTEXT& context) {
  return context_registers::address_in(context.Ebp);
}

// Makes the thread resume at `code` with the frame pointer `frame` and the
// stack pointer `stack`.  The code is ordinary compiled code, which counts
// on a clear direction flag.
inline void resume_context(CONTEXT& context, const void* code, void* frame, void* stack) {
  context.Ebp = context_registers::register_value(frame);
  context.Esp = context_registers::register_value(stack);
  context.Eip = context_registers::register_value(code);
  context.EFlags &= ~DWORD{0x400};
}

// Makes the thread resume in `routine` as a call from a nil frame leaves
// it, on the zeroed stack that ends at `stack_end`: the stack 16-byte
// aligned above the return address, which is nil.
inline void resume_in_call(CONTEXT& context, void (*routine)(), char* stack_end) {
  char* const top = stack_end - 16;
  resume_context(context, reinterpret_cast<const void*>(routine), nullptr, top - sizeof(void*));
}

}  // namespace rtl
