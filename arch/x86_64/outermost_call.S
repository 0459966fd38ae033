// rtl_call_outermost(routine) on 64-bit x86: calls routine with the frame
// pointer cleared, so the frame record it builds links to nil.  Written in
// assembly because no compiler lets C++ code set its own frame pointer.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        pushq   %rbp              // keeps the stack 16-byte aligned at the call
        xorl    %ebp, %ebp
        call    *%rdi
        ud2                       // the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
