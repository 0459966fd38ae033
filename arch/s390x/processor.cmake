# IBM Z, 64-bit and big-endian.  Its routines keep a back chain, the link
# from each frame to its caller's, only when asked to.
set(SOMMA_FRAME_OPTIONS -mbackchain)
somma_platform(s390x GNU s390x-linux-gnu MUSL s390x-linux-musl BACKTRACE COMPILER RPM s390x
  RUNNER qemu-s390x VALGRIND)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __s390__ __s390x__)
