# What differs by processor lives in arch/<processor>/, one folder for each,
# and nowhere else: the frame record that the error report walks, the fault
# context's registers, the outermost call, the benchmarks' bare exit, and
# processor.cmake, the processor's row of settings:
#
#   SOMMA_DEBIAN_ARCHITECTURE  Debian's name for it (the package's)
#   SOMMA_MUSL_TRIPLE          the directory name of Debian's musl for it
#   SOMMA_MUSL_BACKTRACE       COMPILER when the compiler's own libbacktrace
#                              links with musl, SOURCE when the build makes
#                              one against musl (cmake/musl.cmake)
#   SOMMA_VALGRIND             whether valgrind has a tool for it
#   SOMMA_PROCESSOR_OPTIONS    compile options that the frame record needs
#   SOMMA_WINDOWS_PROCESSOR_OPTIONS  those of the Windows run-time library
#   SOMMA_WINDOWS_PLATFORM     the Windows zip's platform name
#   SOMMA_COFF_PREFIX          what COFF puts before a C name on Windows
#
# The folder is chosen here, once, from the toolchain's processor; every
# other file takes it from SOMMA_ARCH_DIR.  Its headers are reached as
# "arch/<name>.h", through an include directory that holds that folder
# alone: the bottom layer, which includes and links nothing of the others.
set(SOMMA_ARCH_DIR ${CMAKE_CURRENT_LIST_DIR}/${CMAKE_SYSTEM_PROCESSOR})
if(NOT EXISTS ${SOMMA_ARCH_DIR}/processor.cmake)
  message(FATAL_ERROR "no folder arch/${CMAKE_SYSTEM_PROCESSOR} for this processor")
endif()
set(SOMMA_ARCH_DIR ${SOMMA_ARCH_DIR} CACHE INTERNAL "The processor's folder")
include(${SOMMA_ARCH_DIR}/processor.cmake)
target_compile_options(frame_pointers INTERFACE ${SOMMA_PROCESSOR_OPTIONS})
# The Windows options on the run-time library and the program alone, which
# throw no C++ exceptions: the tests' code unwinds as the compiler likes.
if(WIN32)
  target_compile_options(runtime_flags INTERFACE ${SOMMA_WINDOWS_PROCESSOR_OPTIONS})
endif()

# The outermost call, in the object format of the platform family, and on
# Windows the exit of the report's guarded walk.
if(WIN32)
  set(arch_sources outermost_call_windows.S walk_exit_windows.S)
else()
  set(arch_sources outermost_call.S)
endif()
list(TRANSFORM arch_sources PREPEND ${SOMMA_ARCH_DIR}/)
add_library(arch STATIC ${arch_sources})
target_link_libraries(arch PRIVATE runtime_flags)
somma_layer_headers(arch arch FOLDER ${SOMMA_ARCH_DIR})
