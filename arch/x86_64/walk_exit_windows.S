// The guarded call of the frame walk on 64-bit Windows, and its exit.
//
// rtl_run_walk(walk, argument, exit) calls walk(argument) after noting in
// `exit` its own frame, the stack pointer with the registers it keeps saved
// below that frame, and the address of its exit code.  The exit is reached
// when the walk returns, when rtl_leave_walk(exit) jumps there (a run-time
// error inside the walk), or when the fault handler resumes a faulting
// thread there with that frame and stack (walk_guard_windows.cc).  Either
// way the exit restores the caller's registers from the frame alone, so no
// register that the walk left behind matters: by the Windows x64
// convention rbx, rsi, rdi, r12 to r15 and xmm6 to xmm15 besides rbp.  In
// assembly because no compiler lets C++ name a resumption point with a
// known frame.  The unwind data (.seh_*) lets Windows walk through it.
//
// struct WalkExit { void* frame; void* stack; void* resume; }
//
// The frame, from rbp down: rbx, rsi, rdi, r12, r13, r14, r15 (56 bytes),
// then xmm6 to xmm15 (160 bytes, 16-byte aligned), then the callee's home
// space (32 bytes).

        .text
        .globl  rtl_run_walk
        .def    rtl_run_walk; .scl 2; .type 32; .endef
        .seh_proc rtl_run_walk
rtl_run_walk:
        pushq   %rbp
        .seh_pushreg %rbp
        pushq   %rbx
        .seh_pushreg %rbx
        pushq   %rsi
        .seh_pushreg %rsi
        pushq   %rdi
        .seh_pushreg %rdi
        pushq   %r12
        .seh_pushreg %r12
        pushq   %r13
        .seh_pushreg %r13
        pushq   %r14
        .seh_pushreg %r14
        pushq   %r15
        .seh_pushreg %r15
        subq    $200, %rsp              // xmm6-15, the home space, alignment
        .seh_stackalloc 200
        movaps  %xmm6, 32(%rsp)
        .seh_savexmm %xmm6, 32
        movaps  %xmm7, 48(%rsp)
        .seh_savexmm %xmm7, 48
        movaps  %xmm8, 64(%rsp)
        .seh_savexmm %xmm8, 64
        movaps  %xmm9, 80(%rsp)
        .seh_savexmm %xmm9, 80
        movaps  %xmm10, 96(%rsp)
        .seh_savexmm %xmm10, 96
        movaps  %xmm11, 112(%rsp)
        .seh_savexmm %xmm11, 112
        movaps  %xmm12, 128(%rsp)
        .seh_savexmm %xmm12, 128
        movaps  %xmm13, 144(%rsp)
        .seh_savexmm %xmm13, 144
        movaps  %xmm14, 160(%rsp)
        .seh_savexmm %xmm14, 160
        movaps  %xmm15, 176(%rsp)
        .seh_savexmm %xmm15, 176
        .seh_endprologue
        leaq    256(%rsp), %rbp         // the saved rbp: the frame
        movq    %rbp, 0(%r8)
        movq    %rsp, 8(%r8)
        leaq    walk_exit(%rip), %rax
        movq    %rax, 16(%r8)
        movq    %rcx, %rax              // walk
        movq    %rdx, %rcx              // argument
        call    *%rax
walk_exit:
        leaq    -256(%rbp), %rsp
        movaps  32(%rsp), %xmm6
        movaps  48(%rsp), %xmm7
        movaps  64(%rsp), %xmm8
        movaps  80(%rsp), %xmm9
        movaps  96(%rsp), %xmm10
        movaps  112(%rsp), %xmm11
        movaps  128(%rsp), %xmm12
        movaps  144(%rsp), %xmm13
        movaps  160(%rsp), %xmm14
        movaps  176(%rsp), %xmm15
        addq    $200, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rdi
        popq    %rsi
        popq    %rbx
        popq    %rbp
        ret
        .seh_endproc

        .globl  rtl_leave_walk
        .def    rtl_leave_walk; .scl 2; .type 32; .endef
rtl_leave_walk:
        movq    0(%rcx), %rbp
        movq    8(%rcx), %rsp
        jmp     *16(%rcx)
