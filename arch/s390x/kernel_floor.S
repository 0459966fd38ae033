// The kernel's floor that bench/compare measures against, on IBM Z: a
// static program with no C library at all, whose entry makes one system
// call, exit_group(0).
        .text
        .globl  _start
_start:
        lghi    %r2,0
        svc     248
        j       .+2
        .section .note.GNU-stack,"",@progbits
