// rtl_call_outermost(routine) on 32-bit ARM: calls routine with the frame
// pointer cleared, so the frame record it builds links to nil.  Written in
// assembly because no compiler lets C++ code set its own frame pointer.
// In ARM state, as the rest of the chain is; the C library's start-up code
// that calls it may be Thumb, which the call returns to as such.

        .text
        .arm
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, %function
rtl_call_outermost:
        push    {fp, lr}          // keeps the stack 8-byte aligned at the call
        mov     fp, #0
        blx     r0
        .inst   0xe7f000f0        // undefined: the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",%progbits
