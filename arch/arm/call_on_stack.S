// rtl_call_on_stack(routine, argument, stack_top) on 32-bit ARM (ARM
// state): calls routine(argument) with the stack pointer at stack_top
// (8-byte aligned), then returns on the caller's stack.  Its own frame
// record stays on the caller's stack, so the routine's frame links to it
// and a walk climbs from the one stack to the other.

        .text
        .arm
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, %function
rtl_call_on_stack:
        push    {fp, lr}
        add     fp, sp, #4        // at the saved link register, as the record is
        mov     sp, r2
        mov     r3, r0
        mov     r0, r1
        blx     r3
        sub     sp, fp, #4
        pop     {fp, pc}
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",%progbits
