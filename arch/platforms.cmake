# The platforms' rows.  A processor is a folder of arch/, and its
# processor.cmake states the facts of each platform that it serves (one
# row for each Debian architecture with that frame layout), once:
#
#   set(SOMMA_PROCESSOR_MACROS ...)   the compilers' macros that name the
#                                     processor (tests/platforms)
#   set(SOMMA_FRAME_OPTIONS ...)      compile options that the frame record
#                                     needs, for every row of the folder: the
#                                     compiles of the program, the run-time
#                                     library and the tests built on it, never
#                                     the C library's or libbacktrace's
#   somma_platform(<Debian architecture>
#     GNU <triple>         Debian's cross compiler (g++-<triple>) and the root
#                          of its C library, /usr/<triple>
#     MUSL <triple>        musl's directory name for it
#     MUSL_SOURCE          when Debian has no musl-dev for it: the build makes
#                          musl from Debian's source package
#                          (cmake/musl-source.cmake)
#     BACKTRACE COMPILER   the compiler's own libbacktrace links with musl
#     BACKTRACE SOURCE     the build makes one against musl (cmake/musl.cmake)
#     RPM <architecture>   RPM's name for it (the .rpm's)
#     MUSL_OPTIONS <option>...
#                          compile options that musl's ABI needs of Debian's
#                          compiler, whose defaults are the system C
#                          library's: every compile and link against musl,
#                          musl's own build and libbacktrace's for it too
#     RUNNER <program>     the qemu-user program that runs its programs here;
#                          none when the machine runs them itself
#     LOADER <file>        then: the loader in the cross C library's lib/ that
#                          the dynamically linked unit tests name
#     VALGRIND)            valgrind has a tool for it
#
# A folder whose processor Windows runs on also states its Windows row:
#
#   somma_windows(<name, the download's: win32 or win64>
#     MINGW <triple>       Debian's mingw-w64 cross compiler
#                          (g++-mingw-w64-<processor>-posix), which
#                          cmake/toolchains/mingw-w64.cmake takes
#     WINE <package>       the part of Wine that runs its programs here
#     COFF_PREFIX <text>   what COFF puts before a C name, where it puts one
#     OPTIONS <option>...) compile options of the run-time library and the
#                          program on it (the tests' code keeps the
#                          compiler's own)
#
# Everything else (the toolchain, tools/deps, the package's architecture)
# reads the rows through the functions below.  Included by the toolchain
# file, arch/arch.cmake and tools/targets.cmake, in script mode too.
include_guard(GLOBAL)

set(SOMMA_ARCH_ROOT ${CMAKE_CURRENT_LIST_DIR})

function(somma_platform name)
  cmake_parse_arguments(PARSE_ARGV 1 row "MUSL_SOURCE;VALGRIND" "GNU;MUSL;BACKTRACE;RPM;RUNNER;LOADER"
    "MUSL_OPTIONS")
  if(row_UNPARSED_ARGUMENTS OR NOT row_GNU OR NOT row_MUSL OR NOT row_BACKTRACE OR NOT row_RPM)
    message(FATAL_ERROR "arch/${somma_folder}/processor.cmake: the row ${name} needs GNU, MUSL, "
      "BACKTRACE and RPM, and has no ${row_UNPARSED_ARGUMENTS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SOMMA_PLATFORMS ${name})
  set_property(GLOBAL PROPERTY SOMMA_PLATFORM_${name}_PROCESSOR ${somma_folder})
  set_property(GLOBAL PROPERTY SOMMA_PLATFORM_${name}_FRAME_OPTIONS "${SOMMA_FRAME_OPTIONS}")
  foreach(key GNU MUSL BACKTRACE RPM RUNNER LOADER MUSL_SOURCE VALGRIND MUSL_OPTIONS)
    set_property(GLOBAL PROPERTY SOMMA_PLATFORM_${name}_${key} "${row_${key}}")
  endforeach()
endfunction()

function(somma_windows name)
  cmake_parse_arguments(PARSE_ARGV 1 row "" "MINGW;WINE;COFF_PREFIX" "OPTIONS")
  if(row_UNPARSED_ARGUMENTS OR NOT row_MINGW OR NOT row_WINE)
    message(FATAL_ERROR "arch/${somma_folder}/processor.cmake: the Windows row ${name} needs "
      "MINGW and WINE, and has no ${row_UNPARSED_ARGUMENTS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SOMMA_WINDOWS_ROWS ${name})
  set_property(GLOBAL PROPERTY SOMMA_WINDOWS_${name}_PROCESSOR ${somma_folder})
  set_property(GLOBAL PROPERTY SOMMA_WINDOWS_${name}_MINGW ${row_MINGW})
  set_property(GLOBAL PROPERTY SOMMA_WINDOWS_${name}_WINE ${row_WINE})
  set_property(GLOBAL PROPERTY SOMMA_WINDOWS_${name}_COFF_PREFIX "${row_COFF_PREFIX}")
  set_property(GLOBAL PROPERTY SOMMA_WINDOWS_${name}_OPTIONS "${row_OPTIONS}")
endfunction()

# Each folder's file in a scope of its own, so that no folder's settings
# reach another's rows.
function(somma_read_folder folder)
  set(somma_folder ${folder})
  set(SOMMA_FRAME_OPTIONS "")
  set(SOMMA_PROCESSOR_MACROS "")
  include(${SOMMA_ARCH_ROOT}/${folder}/processor.cmake)
  set_property(GLOBAL APPEND PROPERTY SOMMA_PROCESSOR_MACROS ${SOMMA_PROCESSOR_MACROS})
endfunction()

# somma_platforms(<out>): every platform, folder by folder in name order.
function(somma_platforms out)
  get_property(read GLOBAL PROPERTY SOMMA_PLATFORMS_READ)
  if(NOT read)
    file(GLOB files RELATIVE ${SOMMA_ARCH_ROOT} ${SOMMA_ARCH_ROOT}/*/processor.cmake)
    list(SORT files)
    foreach(file IN LISTS files)
      get_filename_component(folder ${file} DIRECTORY)
      somma_read_folder(${folder})
    endforeach()
    set_property(GLOBAL PROPERTY SOMMA_PLATFORMS_READ ON)
  endif()
  get_property(platforms GLOBAL PROPERTY SOMMA_PLATFORMS)
  set(${out} ${platforms} PARENT_SCOPE)
endfunction()

# somma_platform_of_folder(<out> <folder>): the folder's first row, the
# platform of a build that names none (the machine's own, Windows).
function(somma_platform_of_folder out folder)
  somma_platforms(platforms)
  foreach(platform IN LISTS platforms)
    get_property(processor GLOBAL PROPERTY SOMMA_PLATFORM_${platform}_PROCESSOR)
    if(processor STREQUAL folder)
      set(${out} ${platform} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# somma_platform_of_triple(<out> <triple>): the row whose cross triple is
# <triple>, or else the first row whose triple names the same processor
# (the part before the first hyphen); "" when none does.
function(somma_platform_of_triple out triple)
  somma_platforms(platforms)
  string(REGEX REPLACE "-.*" "" processor "${triple}")
  set(${out} "" PARENT_SCOPE)
  set(same_processor "")
  foreach(platform IN LISTS platforms)
    get_property(gnu GLOBAL PROPERTY SOMMA_PLATFORM_${platform}_GNU)
    if(gnu STREQUAL triple)
      set(${out} ${platform} PARENT_SCOPE)
      return()
    endif()
    string(REGEX REPLACE "-.*" "" row_processor "${gnu}")
    if(row_processor STREQUAL processor AND NOT same_processor)
      set(same_processor ${platform})
    endif()
  endforeach()
  set(${out} "${same_processor}" PARENT_SCOPE)
endfunction()

# somma_platform_facts(<platform>): the row as variables of the caller:
#   SOMMA_PROCESSOR (its folder), SOMMA_DEBIAN_ARCHITECTURE, SOMMA_GNU_TRIPLE,
#   SOMMA_MUSL_TRIPLE, SOMMA_MUSL_SOURCE, SOMMA_MUSL_BACKTRACE,
#   SOMMA_RPM_ARCHITECTURE, SOMMA_RUNNER,
#   SOMMA_LOADER, SOMMA_VALGRIND, SOMMA_FRAME_OPTIONS, SOMMA_MUSL_OPTIONS, and
#   SOMMA_DEBIAN_PACKAGES: what a cross build for it installs (its cross
#   compiler with its binutils and libbacktrace, musl of its architecture,
#   GCC's sources where a libbacktrace is built against musl, make where
#   musl is built from its sources) and SOMMA_RUNNER_PACKAGES, what running
#   its programs and their tests here takes (qemu-user where the machine
#   does not run them itself, and gdb-multiarch, the debugger of every
#   Linux target, which the end-to-end tests stop the program with).
macro(somma_platform_facts somma_platform_name)
  somma_platforms(somma_known)
  if(NOT "${somma_platform_name}" IN_LIST somma_known)
    message(FATAL_ERROR "no platform '${somma_platform_name}' in arch/*/processor.cmake "
      "(${somma_known})")
  endif()
  set(SOMMA_DEBIAN_ARCHITECTURE ${somma_platform_name})
  foreach(somma_pair PROCESSOR:PROCESSOR GNU_TRIPLE:GNU MUSL_TRIPLE:MUSL MUSL_SOURCE:MUSL_SOURCE
      MUSL_BACKTRACE:BACKTRACE RPM_ARCHITECTURE:RPM RUNNER:RUNNER LOADER:LOADER VALGRIND:VALGRIND
      FRAME_OPTIONS:FRAME_OPTIONS MUSL_OPTIONS:MUSL_OPTIONS)
    string(REPLACE ":" ";" somma_pair ${somma_pair})
    list(GET somma_pair 0 somma_variable)
    list(GET somma_pair 1 somma_key)
    get_property(SOMMA_${somma_variable} GLOBAL PROPERTY
      SOMMA_PLATFORM_${somma_platform_name}_${somma_key})
  endforeach()
  set(SOMMA_DEBIAN_PACKAGES g++-${SOMMA_GNU_TRIPLE})
  string(REPLACE "_" "-" SOMMA_DEBIAN_PACKAGES "${SOMMA_DEBIAN_PACKAGES}")
  if(SOMMA_MUSL_SOURCE)
    list(APPEND SOMMA_DEBIAN_PACKAGES make)
  else()
    list(APPEND SOMMA_DEBIAN_PACKAGES musl-dev:${somma_platform_name})
  endif()
  if(SOMMA_MUSL_BACKTRACE STREQUAL "SOURCE")
    list(APPEND SOMMA_DEBIAN_PACKAGES gcc-12-source)
  endif()
  set(SOMMA_RUNNER_PACKAGES gdb-multiarch)
  if(SOMMA_RUNNER)
    list(APPEND SOMMA_RUNNER_PACKAGES qemu-user)
  endif()
endmacro()

# somma_windows_rows(<out>): every Windows row.
function(somma_windows_rows out)
  somma_platforms(unused)
  get_property(rows GLOBAL PROPERTY SOMMA_WINDOWS_ROWS)
  set(${out} ${rows} PARENT_SCOPE)
endfunction()

# somma_windows_facts(<name>): the Windows row as variables of the caller:
#   SOMMA_PROCESSOR, SOMMA_MINGW_TRIPLE, SOMMA_WINDOWS_PLATFORM (the row's
#   name, the download's), SOMMA_COFF_PREFIX, SOMMA_WINDOWS_PROCESSOR_OPTIONS,
#   SOMMA_WINDOWS_PACKAGES (the cross
#   compiler, GCC's sources that libbacktrace is built from, zip, which
#   makes the download's archive) and SOMMA_WINDOWS_RUNNER_PACKAGES (Wine,
#   with the part that runs its programs).
macro(somma_windows_facts somma_windows_name)
  somma_windows_rows(somma_known)
  if(NOT "${somma_windows_name}" IN_LIST somma_known)
    message(FATAL_ERROR "no Windows row '${somma_windows_name}' in arch/*/processor.cmake "
      "(${somma_known})")
  endif()
  get_property(SOMMA_PROCESSOR GLOBAL PROPERTY SOMMA_WINDOWS_${somma_windows_name}_PROCESSOR)
  get_property(SOMMA_MINGW_TRIPLE GLOBAL PROPERTY SOMMA_WINDOWS_${somma_windows_name}_MINGW)
  get_property(somma_wine GLOBAL PROPERTY SOMMA_WINDOWS_${somma_windows_name}_WINE)
  get_property(SOMMA_COFF_PREFIX GLOBAL PROPERTY SOMMA_WINDOWS_${somma_windows_name}_COFF_PREFIX)
  get_property(SOMMA_WINDOWS_PROCESSOR_OPTIONS GLOBAL PROPERTY
    SOMMA_WINDOWS_${somma_windows_name}_OPTIONS)
  set(SOMMA_WINDOWS_PLATFORM ${somma_windows_name})
  string(REGEX REPLACE "-.*" "" somma_cpu ${SOMMA_MINGW_TRIPLE})
  string(REPLACE "_" "-" somma_cpu ${somma_cpu})
  set(SOMMA_WINDOWS_PACKAGES g++-mingw-w64-${somma_cpu}-posix gcc-12-source zip)
  set(SOMMA_WINDOWS_RUNNER_PACKAGES wine ${somma_wine})
endmacro()
