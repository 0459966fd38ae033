# 32-bit x86, which an x86-64 machine runs itself: the unit tests, linked
# dynamically, name the cross C library's own loader.  The cross compiler's
# libbacktrace calls the system C library's large-file names (fcntl64,
# fstat64 with its struct stat64), which musl, with its 64-bit times, does
# not have or lays out otherwise.
somma_platform(i386 GNU i686-linux-gnu MUSL i386-linux-musl BACKTRACE SOURCE RPM i686
  LOADER ld-linux.so.2
  VALGRIND)
# Windows on it: mingw-w64's compiler, and Wine's 32-bit part, from the
# i386 architecture.  COFF puts an underscore before every C name of 32-bit
# x86.
somma_windows(win32 MINGW i686-w64-mingw32 WINE wine32:i386 COFF_PREFIX _)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __i386__ __i486__ __i586__ __i686__ _M_IX86)
