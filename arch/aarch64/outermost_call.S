// rtl_call_outermost(routine) on AArch64: calls routine with the frame
// pointer cleared, so the frame record it builds links to nil.  Written in
// assembly because no compiler lets C++ code set its own frame pointer.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        stp     x29, x30, [sp, #-16]!
        mov     x29, #0
        blr     x0
        brk     #0                // the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
