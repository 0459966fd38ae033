# AArch64.
somma_platform(arm64 GNU aarch64-linux-gnu MUSL aarch64-linux-musl BACKTRACE COMPILER RPM aarch64
  RUNNER qemu-aarch64 VALGRIND)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __aarch64__ _M_ARM64)
