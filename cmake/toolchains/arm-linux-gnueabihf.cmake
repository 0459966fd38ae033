# 32-bit ARM hard-float Linux (Debian's armhf), with Debian's cross compiler
# (g++-arm-linux-gnueabihf); its programs run under qemu-user, which finds
# the cross C library's loader and libraries under the root that -L names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
# What tools/deps installs for it (a libbacktrace against musl is built from
# GCC's sources).
set(SOMMA_DEBIAN_PACKAGES g++-arm-linux-gnueabihf musl-dev:armhf gcc-12-source qemu-user)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_ASM_COMPILER arm-linux-gnueabihf-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
