# The Windows builds, 32-bit and 64-bit.  Every program is linked statically (no mingw
# DLLs beside it) and at its fixed base, without the relocatable image that
# binutils makes by default: this libbacktrace ignores the load address, so
# the addresses of a relocated program would find no line.  Wine loads a
# program at its base anyway and could never show the difference.
add_link_options(-static -Wl,--disable-dynamicbase)
# The image header's time stamp would be the time of the link: left at 0,
# two builds of one commit give the same program.
add_link_options(-Wl,--no-insert-timestamp)
# Every file includes <windows.h> bare: without the parts of the API that no
# file here uses, and without its min and max macros, which would break
# std::min and std::max.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
# The build id, a hash of the linked image in its debug directory, tells
# the error report whether a file holds the running program
# (report/program_file_windows.cc).
add_link_options(-Wl,--build-id)

# The build's programs run under Wine, all in one prefix that the presets
# give both Windows builds (a wine run without WINEPREFIX makes a new one in
# the home folder).  It is made here, when the build is configured, before
# anything runs a Windows program: the build lists each unit test program's
# tests by running it, within a time limit, and a prefix made by the first
# of them (13 s here, timed on a loaded machine) could take longer than that.
# The two builds may be configured side by side: the lock lets one make it.
# A stamp beside it says it is made; Wine keeps the registry in its
# server's memory for a while, so no file of the prefix's own says so yet.
find_program(SOMMA_WINE wine REQUIRED)
set(SOMMA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH
  "The Wine prefix that the build's Windows programs run in")
set(wine_run /usr/bin/env WINEPREFIX=${SOMMA_WINEPREFIX} WINEDEBUG=-all ${SOMMA_WINE})
if(NOT EXISTS ${SOMMA_WINEPREFIX}.made)
  get_filename_component(prefix_folder ${SOMMA_WINEPREFIX} DIRECTORY)
  file(MAKE_DIRECTORY ${prefix_folder})
  file(LOCK ${SOMMA_WINEPREFIX}.lock TIMEOUT 900)
  if(NOT EXISTS ${SOMMA_WINEPREFIX}.made)
    message(STATUS "Making the Wine prefix ${SOMMA_WINEPREFIX}")
    # Wine's output to files, not pipes: the server it starts outlives it
    # by a few seconds and would hold a pipe open.
    execute_process(COMMAND ${wine_run} wineboot INPUT_FILE /dev/null
      OUTPUT_FILE ${SOMMA_WINEPREFIX}.log ERROR_FILE ${SOMMA_WINEPREFIX}.log
      RESULT_VARIABLE wineboot_result TIMEOUT 900)
    if(NOT wineboot_result EQUAL 0)
      message(FATAL_ERROR "wineboot could not make ${SOMMA_WINEPREFIX} (${wineboot_result}): "
        "see ${SOMMA_WINEPREFIX}.log")
    endif()
    file(TOUCH ${SOMMA_WINEPREFIX}.made)
  endif()
  file(LOCK ${SOMMA_WINEPREFIX}.lock RELEASE)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run})

# What clang-tidy needs beside this build's compile database to read its
# files as this compiler does (tools/check-style, one option a line): the
# target and the mingw-w64 headers, and GCC's own C++ library headers, which
# clang cannot find beside a compiler whose version directory is named
# "12-posix".  kernel32's functions are declared without dllimport there:
# clang takes the address of an imported function for no constant, where
# GCC takes the import's stub, and the layer's table of calls is a constant.
set(tidy_args "--extra-arg=--target=${mingw_host}" "--extra-arg=--sysroot=${CMAKE_FIND_ROOT_PATH}"
  "--extra-arg=-nostdinc++")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(dir MATCHES "/include/c\\+\\+")
    list(APPEND tidy_args "--extra-arg=-cxx-isystem${dir}")
  endif()
endforeach()
list(APPEND tidy_args "--extra-arg=-DWINBASEAPI=")
list(JOIN tidy_args "\n" tidy_args)
file(WRITE ${CMAKE_BINARY_DIR}/clang-tidy-args "${tidy_args}\n")

# What a Linux build that runs this build's programs under Wine needs to
# know of it (tests/e2e/windows/, tests/packaging/), written where that
# build finds it from this build's folder alone.  Written once the whole
# build is read: the processor's facts come from its folder (arch/), read
# after this file.
function(somma_write_windows_facts)
  math(EXPR address_digits "2 * ${CMAKE_SIZEOF_VOID_P}")
  math(EXPR pointer_bits "8 * ${CMAKE_SIZEOF_VOID_P}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/windows-build.cmake CONTENT [[
set(SOMMA_WINDOWS_TRIPLE @SOMMA_MINGW_TRIPLE@)
set(SOMMA_WINDOWS_PLATFORM @SOMMA_WINDOWS_PLATFORM@)
set(SOMMA_WINDOWS_COFF_PREFIX "@SOMMA_COFF_PREFIX@")
set(SOMMA_WINDOWS_ADDRESS_DIGITS @address_digits@)
set(SOMMA_WINDOWS_POINTER_BITS @pointer_bits@)
set(SOMMA_WINDOWS_WINEPREFIX @SOMMA_WINEPREFIX@)
]] @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL somma_write_windows_facts)
