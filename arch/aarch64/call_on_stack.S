// rtl_call_on_stack(routine, argument, stack_top) on AArch64: calls
// routine(argument) with the stack pointer at stack_top (16-byte aligned),
// then returns on the caller's stack.  Its own frame record stays on the
// caller's stack, so the routine's frame links to it and a walk climbs from
// the one stack to the other.

        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        stp     x29, x30, [sp, #-16]!
        mov     x29, sp
        mov     sp, x2
        mov     x3, x0
        mov     x0, x1
        blr     x3
        mov     sp, x29
        ldp     x29, x30, [sp], #16
        ret
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
