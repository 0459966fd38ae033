// The guarded call of the frame walk on 32-bit Windows, and its exit.
//
// rtl_run_walk(walk, argument, exit) calls walk(argument) after noting in
// `exit` its own frame, the stack pointer with the registers it keeps saved
// below that frame, and the address of its exit code.  The exit is reached
// when the walk returns, when rtl_leave_walk(exit) jumps there (a run-time
// error inside the walk), or when the fault handler resumes a faulting
// thread there with that frame and stack (walk_guard_windows.cc).  Either
// way the exit restores the caller's registers from the frame alone, so no
// register that the walk left behind matters.  In assembly because no
// compiler lets C++ name a resumption point with a known frame.
//
// struct WalkExit { void* frame; void* stack; void* resume; }

        .text
        .globl  _rtl_run_walk
        .def    _rtl_run_walk; .scl 2; .type 32; .endef
_rtl_run_walk:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    16(%ebp), %eax          // exit
        movl    %ebp, 0(%eax)
        movl    %esp, 4(%eax)
        movl    $walk_exit, 8(%eax)
        subl    $8, %esp                // the stack 16-byte aligned at the call
        pushl   12(%ebp)                // argument
        call    *8(%ebp)                // walk
walk_exit:
        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret

        .globl  _rtl_leave_walk
        .def    _rtl_leave_walk; .scl 2; .type 32; .endef
_rtl_leave_walk:
        movl    4(%esp), %eax           // exit
        movl    0(%eax), %ebp
        movl    4(%eax), %esp
        jmp     *8(%eax)
