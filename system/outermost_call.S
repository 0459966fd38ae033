// rtl_call_outermost(routine): calls routine with the frame pointer cleared,
// so the frame record it builds links to nil.  Written in assembly because
// no compiler lets C++ code set its own frame pointer.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
#if defined(__x86_64__)
        pushq   %rbp              // keeps the stack 16-byte aligned at the call
        xorl    %ebp, %ebp
        call    *%rdi
        ud2                       // the routine never returns
#elif defined(__i386__)
        movl    4(%esp), %eax     // the routine, the one argument on the stack
        pushl   %ebp
        xorl    %ebp, %ebp
        subl    $8, %esp          // the stack 16-byte aligned at the call, as the routine expects
        call    *%eax
        ud2
#elif defined(__aarch64__)
        stp     x29, x30, [sp, #-16]!
        mov     x29, #0
        blr     x0
        brk     #0
#else
#error "rtl_call_outermost is not written for this processor"
#endif
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
