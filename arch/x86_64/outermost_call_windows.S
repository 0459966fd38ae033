// rtl_call_outermost(routine) for 64-bit Windows (COFF; the routine in rcx
// by the Windows x64 convention): calls routine with the frame pointer
// cleared, so the frame record it builds links to nil.  Its unwind data
// (.seh_*) lets Windows walk through it to the process entry's handlers
// when an exception is dispatched.  Written in assembly because no compiler
// lets C++ code set its own frame pointer.

        .text
        .globl  rtl_call_outermost
        .def    rtl_call_outermost; .scl 2; .type 32; .endef
        .seh_proc rtl_call_outermost
rtl_call_outermost:
        pushq   %rbp
        .seh_pushreg %rbp
        subq    $32, %rsp               // the callee's home space; aligned at the call
        .seh_stackalloc 32
        .seh_endprologue
        xorl    %ebp, %ebp
        call    *%rcx
        ud2                             // the routine never returns
        .seh_endproc
