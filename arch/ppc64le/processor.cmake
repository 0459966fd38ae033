# 64-bit little-endian POWER, the ELFv2 ABI: every frame keeps a back chain.
somma_platform(ppc64el GNU powerpc64le-linux-gnu MUSL powerpc64le-linux-musl BACKTRACE COMPILER
  RUNNER qemu-ppc64le VALGRIND)
