# 64-bit little-endian POWER, the ELFv2 ABI: every frame keeps a back chain.
# A routine that calls nothing may still allocate a frame without saving
# its return address, which stays in the link register: the slot where the
# walk reads it then holds the return address of an earlier call.  Compiled
# with -pg, every routine calls the entry hook (entry_hook.S) and so saves
# its return address before it allocates its frame; no compiler option
# keeps such a routine's record otherwise.
set(SOMMA_FRAME_OPTIONS -pg)
somma_platform(ppc64el GNU powerpc64le-linux-gnu MUSL powerpc64le-linux-musl BACKTRACE COMPILER
  RPM ppc64le
  RUNNER qemu-ppc64le VALGRIND)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __powerpc__ __powerpc64__ __PPC__ __PPC64__ __ppc64__)
