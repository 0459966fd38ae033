# AArch64.
somma_platform(arm64 GNU aarch64-linux-gnu MUSL aarch64-linux-musl BACKTRACE COMPILER RPM aarch64
  RUNNER qemu-aarch64 VALGRIND)
