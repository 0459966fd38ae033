// rtl_call_on_stack(routine, argument, stack_top) on 64-bit RISC-V: calls
// routine(argument) with the stack pointer at stack_top (16-byte aligned),
// then returns on the caller's stack.  Its own frame record stays on the
// caller's stack, below the frame pointer that points at its frame's top,
// so the routine's record links to it and a walk climbs from the one stack
// to the other.

        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        addi    sp,sp,-16
        sd      ra,8(sp)
        sd      s0,0(sp)
        addi    s0,sp,16          // at the frame's top, as every routine's is
        mv      sp,a2
        mv      t0,a0
        mv      a0,a1
        jalr    t0
        addi    sp,s0,-16
        ld      ra,8(sp)
        ld      s0,0(sp)
        addi    sp,sp,16
        ret
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
