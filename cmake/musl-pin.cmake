# The musl that the build compiles where Debian ships none for the
# processor (cmake/musl-source.cmake): Debian's source package at this
# version, whose upstream tarball tools/deps fetches into /usr/src/musl.
set(SOMMA_MUSL_SOURCE_VERSION "1.2.3-1")
set(SOMMA_MUSL_SOURCE_DIR /usr/src/musl)
set(SOMMA_MUSL_SOURCE_TARBALL ${SOMMA_MUSL_SOURCE_DIR}/musl_1.2.3.orig.tar.gz)
set(SOMMA_MUSL_SOURCE_SHA256 7d5b0b6062521e4627e099e4c9dc8248d32a30285e959b7eecaa780cf8cfd4a4)
set(SOMMA_MUSL_SOURCE_TOP musl-1.2.3)
