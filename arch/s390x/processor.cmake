# IBM Z, 64-bit and big-endian (Debian's s390x).  Its routines keep a back
# chain, the link from each frame to its caller's, only when asked to.
set(SOMMA_DEBIAN_ARCHITECTURE s390x)
set(SOMMA_MUSL_TRIPLE s390x-linux-musl)
set(SOMMA_MUSL_BACKTRACE COMPILER)
set(SOMMA_VALGRIND ON)
set(SOMMA_PROCESSOR_OPTIONS -mbackchain)
