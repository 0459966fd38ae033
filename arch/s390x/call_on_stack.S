// rtl_call_on_stack(routine, argument, stack_top) on IBM Z: calls
// routine(argument) with the stack pointer 160 bytes below stack_top (the
// routine's register save area, 8-byte aligned), then returns on the
// caller's stack.  Its own frame stays on the caller's stack, and the save
// area's back chain names it, so a walk climbs from the one stack to the
// other.

        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        stmg    %r11,%r15,88(%r15) // into the caller's save area for us: r14 at word 14
        lgr     %r11,%r15          // our entry stack pointer, kept across the call
        lay     %r1,-160(%r4)      // the routine's save area at the new stack's top
        stg     %r15,0(%r1)        // its back chain: our frame
        lgr     %r15,%r1
        lgr     %r1,%r2
        lgr     %r2,%r3
        basr    %r14,%r1
        lgr     %r15,%r11
        lmg     %r11,%r15,88(%r15)
        br      %r14
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
