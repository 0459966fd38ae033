// rtl_call_on_stack(routine, argument, stack_top) on 32-bit x86: calls
// routine(argument) with the stack pointer at stack_top (16-byte aligned),
// then returns on the caller's stack.  Its own frame record stays on the
// caller's stack, so the routine's frame links to it and a walk climbs from
// the one stack to the other.

        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        pushl   %ebp
        movl    %esp, %ebp
        movl    16(%ebp), %esp    // the arguments: routine at 8, argument at 12, stack_top at 16
        subl    $12, %esp         // the stack 16-byte aligned at the call, as the routine expects
        pushl   12(%ebp)
        call    *8(%ebp)
        movl    %ebp, %esp
        popl    %ebp
        ret
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
