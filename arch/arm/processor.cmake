# 32-bit ARM, hard-float (Debian's armhf).  Compiled in ARM state: in
# Thumb-2 state the frame pointer (r7) does not point at a fixed record.
# The cross compiler's libbacktrace calls the system C library's large-file
# names (fcntl64), which musl does not have.
set(SOMMA_DEBIAN_ARCHITECTURE armhf)
set(SOMMA_MUSL_TRIPLE arm-linux-musleabihf)
set(SOMMA_MUSL_BACKTRACE SOURCE)
set(SOMMA_VALGRIND ON)
set(SOMMA_PROCESSOR_OPTIONS -marm)
