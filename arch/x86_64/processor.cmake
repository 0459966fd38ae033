# 64-bit x86.
set(SOMMA_DEBIAN_ARCHITECTURE amd64)
set(SOMMA_MUSL_TRIPLE x86_64-linux-musl)
set(SOMMA_MUSL_BACKTRACE COMPILER)
set(SOMMA_VALGRIND ON)
set(SOMMA_PROCESSOR_OPTIONS "")
# On Windows: the zip's platform name (somma-<version>-win64.zip), and the
# prefix that COFF puts before C names (the leading underscore of 32-bit x86
# only).
set(SOMMA_WINDOWS_PLATFORM win64)
set(SOMMA_COFF_PREFIX "")
# Windows x64 code with unwind data (SEH) points rbp anywhere in its frame,
# not at the frame record; without it GCC builds the frame record that the
# walk reads.  Windows then cannot walk these frames to dispatch an
# exception, so the fault handler there is a vectored one
# (arch/x86_64/context_windows.h).
set(SOMMA_WINDOWS_PROCESSOR_OPTIONS -fno-asynchronous-unwind-tables -fno-unwind-tables)
