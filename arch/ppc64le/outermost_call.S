// rtl_call_outermost(routine) on 64-bit POWER (ELFv2): calls routine from a
// frame of its own whose back chain is nil, so the record in which the
// routine saves its return address (this frame's header) links to nil.
// Written in assembly because no compiler lets C++ code set its own back
// chain.

        .abiversion 2
        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        stdu    1,-32(1)          // the smallest frame header, 16-byte aligned
        li      0,0
        std     0,0(1)            // its back chain nil
        mr      12,3              // a call through a pointer names the global entry in r12
        mtctr   12
        bctrl
        trap                      // the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
