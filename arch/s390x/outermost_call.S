// rtl_call_outermost(routine) on IBM Z: calls routine from a frame of its
// own whose back chain is nil, so the record in which the routine saves its
// return register links to nil.  Written in assembly because no compiler
// lets C++ code set its own back chain.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        aghi    %r15,-160         // a register save area for the routine
        xc      0(8,%r15),0(%r15) // its back chain nil
        basr    %r14,%r2
        j       .+2               // into the middle of itself: the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
