// The kernel's floor that bench/compare measures against, on 64-bit
// RISC-V: a static program with no C library at all, whose entry makes one
// system call, exit_group(0).
        .text
        .globl  _start
_start:
        li      a7,94
        li      a0,0
        ecall
        unimp
        .section .note.GNU-stack,"",@progbits
