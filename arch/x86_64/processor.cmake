# 64-bit x86.
somma_platform(amd64 GNU x86_64-linux-gnu MUSL x86_64-linux-musl BACKTRACE COMPILER VALGRIND)
# Windows on it: mingw-w64's compiler, and Wine's 64-bit loader.
somma_windows(win64 MINGW x86_64-w64-mingw32 WINE wine64)
