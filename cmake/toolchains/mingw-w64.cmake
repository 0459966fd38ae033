# Windows with Debian's mingw-w64 cross compiler.  The preset names the
# platform, a Windows row of arch/*/processor.cmake (SOMMA_PLATFORM: win32,
# win64), which names the processor and the compiler's triple.  The -posix
# drivers: GoogleTest needs the posix thread model, which the win32 one
# lacks.  The programs run here under Wine (cmake/windows.cmake sets the
# emulator).
if(NOT SOMMA_PLATFORM)
  message(FATAL_ERROR "cmake/toolchains/mingw-w64.cmake needs SOMMA_PLATFORM, a Windows row of "
    "arch/*/processor.cmake (the presets set it)")
endif()
# The compiler checks read this file again, in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SOMMA_PLATFORM)
include(${CMAKE_CURRENT_LIST_DIR}/../../arch/platforms.cmake)
somma_windows_facts(${SOMMA_PLATFORM})

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${SOMMA_PROCESSOR})

set(CMAKE_C_COMPILER ${SOMMA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SOMMA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${SOMMA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${SOMMA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SOMMA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
