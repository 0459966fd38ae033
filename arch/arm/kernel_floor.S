// The kernel's floor that bench/compare measures against, on 32-bit ARM: a
// static program with no C library at all, whose entry makes one system
// call, exit_group(0).
        .text
        .arm
        .globl  _start
_start:
        mov     r7, #248
        mov     r0, #0
        svc     #0
        .inst   0xe7f000f0
        .section .note.GNU-stack,"",%progbits
