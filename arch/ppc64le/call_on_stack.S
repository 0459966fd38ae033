// rtl_call_on_stack(routine, argument, stack_top) on 64-bit POWER (ELFv2):
// calls routine(argument) with its stack pointer at a frame header made at
// stack_top (16-byte aligned), then returns on the caller's stack.  A
// routine's record is its caller's frame header: the one made here, whose
// back chain names the caller's frame on the other stack, and which the
// routine fills with its return address, so a walk climbs from the one
// stack to the other.  Its own return address goes where ELFv2 keeps it, in
// its caller's frame header.

        .abiversion 2
        .text
        .globl  rtl_call_on_stack
        .type   rtl_call_on_stack, @function
rtl_call_on_stack:
        mflr    0
        std     0,16(1)
        addi    5,5,-48           // a 32-byte header and a word for r31, 16-byte aligned
        std     1,0(5)            // its back chain: the caller's frame
        std     31,32(5)
        mr      31,1              // the entry stack pointer, kept across the call
        mr      1,5
        std     2,24(1)           // the TOC pointer, as a call through a pointer keeps it
        mr      12,3              // a call through a pointer names the global entry in r12
        mtctr   12
        mr      3,4
        bctrl
        ld      2,24(1)
        ld      31,32(1)
        ld      1,0(1)
        ld      0,16(1)
        mtlr    0
        blr
        .size   rtl_call_on_stack, .-rtl_call_on_stack
        .section .note.GNU-stack,"",@progbits
