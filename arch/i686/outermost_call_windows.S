// rtl_call_outermost(routine) for 32-bit Windows (COFF, whose C symbols
// carry a leading underscore): calls routine with the frame pointer cleared,
// so the frame record it builds links to nil.  Written in assembly because
// no compiler lets C++ code set its own frame pointer.

        .text
        .globl  _rtl_call_outermost
        .def    _rtl_call_outermost; .scl 2; .type 32; .endef
_rtl_call_outermost:
        pushl   %ebp
        xorl    %ebp, %ebp
        movl    8(%esp), %eax           // routine
        subl    $8, %esp                // the stack 16-byte aligned at the call
        call    *%eax
        ud2                             // the routine never returns
