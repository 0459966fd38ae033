# 64-bit x86.
somma_platform(amd64 GNU x86_64-linux-gnu MUSL x86_64-linux-musl BACKTRACE COMPILER VALGRIND)
