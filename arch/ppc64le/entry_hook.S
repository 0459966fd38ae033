// The routine that every routine compiled with -pg calls on its entry
// (_mcount), here doing nothing: the call is there for the record it makes
// each routine keep (processor.cmake).  It touches no register, so the
// caller's link register save and its argument registers stay as they are.

        .abiversion 2
        .text
        .globl  _mcount
        .type   _mcount, @function
_mcount:
        blr
        .size   _mcount, .-_mcount
        .section .note.GNU-stack,"",@progbits
