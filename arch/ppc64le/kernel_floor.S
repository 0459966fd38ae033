// The kernel's floor that bench/compare measures against, on 64-bit POWER:
// a static program with no C library at all, whose entry makes one system
// call, exit_group(0).
        .abiversion 2
        .text
        .globl  _start
_start:
        li      0,234
        li      3,0
        sc
        trap
        .section .note.GNU-stack,"",@progbits
