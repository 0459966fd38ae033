# 64-bit x86.
somma_platform(amd64 GNU x86_64-linux-gnu MUSL x86_64-linux-musl BACKTRACE COMPILER RPM x86_64
  VALGRIND)
# Windows on it: mingw-w64's compiler, and Wine's 64-bit loader.  Windows
# x64 code with unwind data (SEH) points rbp anywhere in its frame, not at
# the frame record; without it GCC builds the frame record that the walk
# reads.  Windows then cannot walk these frames to dispatch an exception, so
# the fault handler there is a vectored one (arch/x86_64/context_windows.h).
somma_windows(win64 MINGW x86_64-w64-mingw32 WINE wine64
  OPTIONS -fno-asynchronous-unwind-tables -fno-unwind-tables)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __x86_64__ __amd64__ _M_X64 _M_AMD64)
