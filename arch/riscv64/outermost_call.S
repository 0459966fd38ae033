// rtl_call_outermost(routine) on 64-bit RISC-V: calls routine with the
// frame pointer cleared, so the frame record it builds links to nil.
// Written in assembly because no compiler lets C++ code set its own frame
// pointer.

        .text
        .globl  rtl_call_outermost
        .type   rtl_call_outermost, @function
rtl_call_outermost:
        addi    sp,sp,-16         // keeps the stack 16-byte aligned at the call
        sd      ra,8(sp)
        sd      s0,0(sp)
        li      s0,0
        jalr    a0
        unimp                     // the routine never returns
        .size   rtl_call_outermost, .-rtl_call_outermost
        .section .note.GNU-stack,"",@progbits
