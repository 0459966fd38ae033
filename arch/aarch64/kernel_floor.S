// The kernel's floor that bench/compare measures against, on AArch64: a
// static program with no C library at all, whose entry makes one system
// call, exit_group(0).
        .text
        .globl  _start
_start:
        mov     x8, #94
        mov     x0, #0
        svc     #0
        brk     #0
        .section .note.GNU-stack,"",@progbits
