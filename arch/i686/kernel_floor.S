// The kernel's floor that bench/compare measures against, on 32-bit x86: a
// static program with no C library at all, whose entry makes one system
// call, exit_group(0).
        .text
        .globl  _start
_start:
        movl    $252, %eax
        xorl    %ebx, %ebx
        int     $0x80
        ud2
        .section .note.GNU-stack,"",@progbits
