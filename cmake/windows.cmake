# The 32-bit Windows build.  Every program is linked statically (no mingw
# DLLs beside it) and at its fixed base, without the relocatable image that
# binutils makes by default: this libbacktrace ignores the load address, so
# the addresses of a relocated program would find no line.  Wine loads a
# program at its base anyway and could never show the difference.
add_link_options(-static -Wl,--disable-dynamicbase)

# The build's programs run under Wine, with a prefix of the build tree's
# own: a wine run without WINEPREFIX makes a new one in the home folder.
find_program(SOMMA_WINE wine REQUIRED)
set(SOMMA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${SOMMA_WINEPREFIX} WINEDEBUG=-all
  ${SOMMA_WINE})
