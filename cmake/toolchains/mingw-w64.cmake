# What every Windows build with Debian's mingw-w64 cross compiler shares,
# included by the toolchain file of each processor after it has set
# CMAKE_SYSTEM_PROCESSOR and SOMMA_MINGW_TRIPLE.  The -posix drivers:
# GoogleTest needs the posix thread model, which the win32 one lacks.  The
# programs run here under Wine (cmake/windows.cmake sets the emulator).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${SOMMA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SOMMA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${SOMMA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${SOMMA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SOMMA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
