# 32-bit x86.  The cross compiler's libbacktrace calls the system C
# library's large-file names (fcntl64, fstat64 with its struct stat64),
# which musl, with its 64-bit times, does not have or lays out otherwise.
set(SOMMA_DEBIAN_ARCHITECTURE i386)
set(SOMMA_MUSL_TRIPLE i386-linux-musl)
set(SOMMA_MUSL_BACKTRACE SOURCE)
set(SOMMA_VALGRIND ON)
set(SOMMA_PROCESSOR_OPTIONS "")
# On Windows: the zip's platform name (somma-<version>-win32.zip), and the
# prefix that COFF puts before C names (the leading underscore of 32-bit x86
# only).
set(SOMMA_WINDOWS_PLATFORM win32)
set(SOMMA_COFF_PREFIX "_")
set(SOMMA_WINDOWS_PROCESSOR_OPTIONS "")
