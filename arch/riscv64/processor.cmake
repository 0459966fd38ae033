# 64-bit RISC-V.  Debian ships no musl for it: the build makes one from
# Debian's musl source package (cmake/musl-source.cmake).  valgrind has no
# tool for it.
somma_platform(riscv64 GNU riscv64-linux-gnu MUSL riscv64-linux-musl BACKTRACE COMPILER RPM riscv64
  MUSL_SOURCE RUNNER qemu-riscv64)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __riscv __riscv_xlen)
