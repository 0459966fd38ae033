// rtl_call_outermost(routine) on 32-bit x86 (ELF): calls routine with the
// frame pointer cleared, so the frame record it builds links to nil.
// Written in assembly because no compiler lets C++ code set its own frame
// pointer.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        movl    4(%esp), %eax     // the routine, the one argument on the stack
        pushl   %ebp
        xorl    %ebp, %ebp
        subl    $8, %esp          // the stack 16-byte aligned at the call, as the routine expects
        call    *%eax
        ud2                       // the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
