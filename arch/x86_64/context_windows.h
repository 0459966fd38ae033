// The 64-bit x86 registers of a Windows thread's context (CONTEXT), as the
// fault handler reads them and rewrites them so that Windows resumes the
// thread elsewhere.
#pragma once

#include <stdint.h>
#include <windows.h>

namespace rtl {

// Windows x64 finds the handlers by unwinding the frames with their unwind
// data, which this code has not (arch/x86_64/processor.cmake): an
// exception raised in it would never reach the unhandled-exception filter,
// so a vectored handler takes it first.
inline constexpr bool kVectoredFaultHandler = true;

namespace context_registers {

inline void* address_in(DWORD64 value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): registers hold addresses as integers
  return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

inline DWORD64 register_value(const void* address) {
  return static_cast<DWORD64>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace context_registers

// The faulting instruction.
inline void* context_address(const CONTEXT& context) {
  return context_registers::address_in(context.Rip);
}

// The stack pointer at the faulting instruction.
inline void* context_stack(const CONTEXT& context) {
  return context_registers::address_in(context.Rsp);
}

// The top of the running thread's stack, which its record (NT_TIB) holds
// at gs:8: the compilers' own way to that record is NtCurrentTeb, which GCC
// takes for a read outside an object.
inline void* thread_stack_top() {
  void* top = nullptr;
  asm("movq %%gs:8, %0" : "=r"(top));
  return top;
}

// The frame record of the routine it lies in (the frame pointer, rbp).
inline void* context_frame(const CONTEXT& context) {
  return context_registers::address_in(context.Rbp);
}

// Makes the thread resume at `code` with the frame pointer `frame` and the
// stack pointer `stack`.  The code is ordinary compiled code, which counts
// on a clear direction flag.
inline void resume_context(CONTEXT& context, const void* code, void* frame, void* stack) {
  context.Rbp = context_registers::register_value(frame);
  context.Rsp = context_registers::register_value(stack);
  context.Rip = context_registers::register_value(code);
  context.EFlags &= ~DWORD{0x400};
}

// Makes the thread resume in `routine` as a call from a nil frame leaves
// it, on the zeroed stack that ends at `stack_end`: the stack 16-byte
// aligned above the return address, which is nil, with the 32 bytes of
// home space that a Windows x64 caller leaves above it.
inline void resume_in_call(CONTEXT& context, void (*routine)(), char* stack_end) {
  char* const top = stack_end - 16;
  resume_context(context, reinterpret_cast<const void*>(routine), nullptr,
                 top - 32 - sizeof(void*));
}

}  // namespace rtl
