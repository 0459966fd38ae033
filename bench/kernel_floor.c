/* The kernel's floor for a process: a static program with no C library at
 * all, whose entry makes one system call, exit_group(0).  What a run costs
 * beyond it is the program's own start-up, work and exit.  Built with
 * -static -nostdlib; its entry is _start itself. */
#if defined(__x86_64__)
__asm__(".globl _start\n_start:\n  movl $231, %eax\n  xorl %edi, %edi\n  syscall\n  ud2\n");
#elif defined(__i386__)
__asm__(".globl _start\n_start:\n  movl $252, %eax\n  xorl %ebx, %ebx\n  int $0x80\n  ud2\n");
#elif defined(__aarch64__)
__asm__(".globl _start\n_start:\n  mov x8, #94\n  mov x0, #0\n  svc #0\n  brk #0\n");
#else
#error "no exit_group for this processor"
#endif
