# Linux on another processor, with Debian's cross compiler for it.  The
# preset names the platform, a Debian architecture (SOMMA_PLATFORM); its row
# (arch/<processor>/processor.cmake) names the compiler, the root of its C
# library and the runner.  Under qemu-user the programs find the cross C
# library's loader and libraries under the root that -L names; where the
# machine runs them itself, the dynamically linked ones (the unit tests)
# name that loader and those libraries, so that they run without a C library
# of that architecture installed for the machine.  The program itself is
# static.
if(NOT SOMMA_PLATFORM)
  message(FATAL_ERROR "cmake/toolchains/linux.cmake needs SOMMA_PLATFORM, a platform of "
    "arch/*/processor.cmake (the presets set it)")
endif()
# The compiler checks read this file again, in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SOMMA_PLATFORM)
include(${CMAKE_CURRENT_LIST_DIR}/../../arch/platforms.cmake)
somma_platform_facts(${SOMMA_PLATFORM})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${SOMMA_PROCESSOR})

set(CMAKE_C_COMPILER ${SOMMA_GNU_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SOMMA_GNU_TRIPLE}-g++)
set(CMAKE_ASM_COMPILER ${SOMMA_GNU_TRIPLE}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${SOMMA_GNU_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(SOMMA_RUNNER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_RUNNER} -L /usr/${SOMMA_GNU_TRIPLE})
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=/usr/${SOMMA_GNU_TRIPLE}/lib/${SOMMA_LOADER} \
-Wl,-rpath,/usr/${SOMMA_GNU_TRIPLE}/lib")
endif()
