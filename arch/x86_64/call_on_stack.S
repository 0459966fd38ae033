// rtl_call_on_stack(routine, argument, stack_top) on 64-bit x86: calls
// routine(argument) with the stack pointer at stack_top (16-byte aligned),
// then returns on the caller's stack.  Its own frame record stays on the
// caller's stack, so the routine's frame links to it and a walk climbs from
// the one stack to the other.

        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        pushq   %rbp
        movq    %rsp, %rbp
        movq    %rdx, %rsp
        movq    %rdi, %rax
        movq    %rsi, %rdi
        call    *%rax
        movq    %rbp, %rsp
        popq    %rbp
        ret
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
