# 32-bit x86 Linux, with Debian's cross compiler (g++-i686-linux-gnu).  The
# build machine (x86-64) runs its programs itself, so no emulator is named.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# What tools/deps installs for it (a libbacktrace against musl is built from
# GCC's sources).
set(SOMMA_DEBIAN_PACKAGES g++-i686-linux-gnu musl-dev:i386 gcc-12-source)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_ASM_COMPILER i686-linux-gnu-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Dynamically linked programs (the unit tests) name the cross C library's own
# loader and libraries, so that they run on the build machine without a
# 32-bit C library installed for it.  The program itself is static.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,--dynamic-linker=/usr/i686-linux-gnu/lib/ld-linux.so.2 -Wl,-rpath,/usr/i686-linux-gnu/lib")
