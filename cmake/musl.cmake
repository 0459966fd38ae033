# The shipped program against musl, a C library made for static programs.
#
# Linked statically against the system C library, the program spends most of
# a run in that library's own start-up (its processor and tunables probes,
# its allocator set-up: 17.6 k instructions).  musl's static start-up is
# under a thousand instructions and two system calls.  The run-time library and the program
# need nothing of the C++ standard library, so they are compiled against
# musl's headers alone (no C++ library headers: those assume the system C
# library) and linked with musl's start files and libc.a by hand.
#
# The unit tests, the sanitizer build and the fuzzers link the layer
# libraries with GoogleTest, the sanitizers or libFuzzer, which all need the
# system C library: they keep the libraries as they are.  With the option on,
# each layer library gets a twin compiled against musl (<layer>_musl) from
# the same sources, include directories and options, and the program (and
# its test copies with faults) links the twins through the program's recipe
# (somma_program, program/CMakeLists.txt).
#
#   SOMMA_MUSL  ON by default on Linux where the compiler is GCC and musl
#               for its processor is installed (Debian's musl-dev, of the
#               target's architecture) or built from Debian's sources
#               (cmake/musl-source.cmake);
#               OFF builds the program against the system C library, static.

# Debian's musl for the processor, under the name its row gives it
# (arch/<processor>/processor.cmake), or the build's own from Debian's
# sources where Debian ships none.
if(SOMMA_MUSL_SOURCE AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT SOMMA_SANITIZE AND NOT (DEFINED SOMMA_MUSL AND NOT SOMMA_MUSL))
  include(${CMAKE_CURRENT_LIST_DIR}/musl-source.cmake)
else()
  set(MUSL_INCLUDE_DIR /usr/include/${SOMMA_MUSL_TRIPLE})
  set(MUSL_LIBRARY_DIR /usr/lib/${SOMMA_MUSL_TRIPLE})
endif()

set(somma_musl_default OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT SOMMA_SANITIZE AND EXISTS ${MUSL_INCLUDE_DIR}/stdint.h AND EXISTS ${MUSL_LIBRARY_DIR}/libc.a)
  set(somma_musl_default ON)
endif()
option(SOMMA_MUSL "Link the program against musl (OFF: the system C library, static)"
  ${somma_musl_default})

if(NOT SOMMA_MUSL)
  return()
endif()
if(SOMMA_SANITIZE)
  message(FATAL_ERROR "SOMMA_MUSL and SOMMA_SANITIZE exclude each other: the sanitizers need "
    "the system C library")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "SOMMA_MUSL needs GCC")
endif()

# What the compiler brings of its own: its freestanding headers (stddef.h,
# stdarg.h...) and the start and end files of a static program, those that
# musl's options choose.
function(somma_compiler_file name variable)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${SOMMA_MUSL_OPTIONS} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "SOMMA_MUSL: ${CMAKE_CXX_COMPILER} has no ${name}")
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()
somma_compiler_file(include compiler_include_dir)
somma_compiler_file(crtbeginT.o compiler_crtbegin)
somma_compiler_file(crtend.o compiler_crtend)
somma_compiler_file(libgcc.a compiler_libgcc)
foreach(file crt1.o crti.o crtn.o libc.a)
  if(NOT EXISTS ${MUSL_LIBRARY_DIR}/${file})
    message(FATAL_ERROR "SOMMA_MUSL: no ${MUSL_LIBRARY_DIR}/${file} (Debian's musl-dev)")
  endif()
endforeach()

# Debian's musl start files carry debug information (crt1.c with its types,
# crti.s, crtn.s).  The program's line table is main.cc's alone: linked with
# them, the report's lookup would read three more units (104 k more
# instructions, more than the rest of the report) and name start-up code by
# its C source.  The program links copies without it.
set(musl_crt_dir ${CMAKE_BINARY_DIR}/musl-crt)
file(MAKE_DIRECTORY ${musl_crt_dir})
foreach(file crt1.o crti.o crtn.o)
  execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug ${MUSL_LIBRARY_DIR}/${file}
    ${musl_crt_dir}/${file} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "SOMMA_MUSL: ${CMAKE_OBJCOPY} cannot copy ${MUSL_LIBRARY_DIR}/${file}")
  endif()
endforeach()

# Compiling and linking against musl.  -nostdinc drops the system C library's
# headers and the C++ library's with them; musl's come first, then the
# compiler's own.  backtrace.h takes uintptr_t from gstdint.h unless it sees
# the system C library: cmake/musl/gstdint.h stands in for it.  What musl's
# ABI needs of the compiler, where the compiler's defaults are the system C
# library's (the row's MUSL_OPTIONS: long double as wide as musl takes it),
# goes to every compile and link against musl, and to none against the
# system C library, whose objects the tests link.
add_library(musl_c INTERFACE)
target_compile_options(musl_c INTERFACE ${SOMMA_MUSL_OPTIONS} -nostdinc
  "SHELL:-isystem ${MUSL_INCLUDE_DIR}" "SHELL:-isystem ${compiler_include_dir}"
  "SHELL:-isystem ${CMAKE_CURRENT_LIST_DIR}/musl")
# The start files go before the program's objects (link options come first on
# the link line), libc.a, libgcc and the end files after every library: each
# twin links musl_c, and a library's dependencies follow it on the line.
# libc.a and libgcc are read as a group, since each calls the other (on
# 32-bit ARM libgcc's division by zero raises SIGFPE).
target_link_options(musl_c INTERFACE ${SOMMA_MUSL_OPTIONS} -static -nostdlib
  ${musl_crt_dir}/crt1.o ${musl_crt_dir}/crti.o ${compiler_crtbegin})
target_link_libraries(musl_c INTERFACE
  "$<LINK_GROUP:RESCAN,${MUSL_LIBRARY_DIR}/libc.a,${compiler_libgcc}>" ${compiler_crtend}
  ${musl_crt_dir}/crtn.o)

# libbacktrace, where the processor's row says COMPILER, is GCC's, built
# against the system C library's headers.  What it calls (open, fcntl, mmap,
# fstat, dl_iterate_phdr, the string functions) has the same interface and,
# on Linux, the same kernel structures in musl.  Where it says SOURCE it has
# not: on a 32-bit processor GCC's calls the system C library's large-file
# names (open64, fcntl64, fstat64) with that library's struct stat64, while
# musl has no fcntl64 and lays its struct stat out with 64-bit times.  The
# build makes a libbacktrace against musl from GCC's sources instead,
# compiled and linked the way the program is (the options of musl_c, above).
# Without the unwind tables that libbacktrace asks for by default: they
# serve its own backtrace calls, which the report never makes, and on
# 32-bit ARM they name the C++ unwinder, which the program does not link.
# With musl's options, as every compile against it, and without the frame
# record's, which are the program's and the run-time library's alone.
if(SOMMA_MUSL_BACKTRACE STREQUAL "SOURCE")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE somma_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
  include(${CMAKE_CURRENT_LIST_DIR}/libbacktrace-source.cmake)
  string(REGEX REPLACE "g\\+\\+$" "gcc" musl_cc ${CMAKE_CXX_COMPILER})
  string(JOIN " " musl_cppflags -nostdinc -isystem ${MUSL_INCLUDE_DIR}
    -isystem ${compiler_include_dir})
  string(JOIN " " musl_ldflags -static -nostdlib ${musl_crt_dir}/crt1.o ${musl_crt_dir}/crti.o
    ${compiler_crtbegin})
  string(JOIN " " musl_backtrace_cflags -O2 -fno-unwind-tables -fno-asynchronous-unwind-tables
    ${SOMMA_MUSL_OPTIONS})
  string(JOIN " " musl_libs ${MUSL_LIBRARY_DIR}/libc.a ${compiler_libgcc} ${compiler_crtend}
    ${musl_crt_dir}/crtn.o)
  somma_libbacktrace_from_source(libbacktrace_for_musl ${somma_machine} ${musl_cc}
    "CFLAGS=${musl_backtrace_cflags}"
    "CPPFLAGS=${musl_cppflags}" "LDFLAGS=${musl_ldflags}" "LIBS=${musl_libs}")
  set(musl_backtrace libbacktrace_for_musl)
else()
  set(musl_backtrace ${BACKTRACE_LIBRARY})
endif()
add_library(libbacktrace_musl INTERFACE)
target_link_libraries(libbacktrace_musl INTERFACE ${musl_backtrace} musl_c)
target_link_options(libbacktrace_musl INTERFACE -Wl,--wrap=dl_iterate_phdr
  -Wl,--undefined=__wrap_dl_iterate_phdr -Wl,--build-id=none)

# twin: a copy of a layer library compiled against musl.  Its sources,
# include directories and compile options are the library's own, with the
# sources it names for musl alone (its SOMMA_MUSL_SOURCES); it links what
# the library links, each library that has a twin by its twin, so the
# layers' graph is the one their own CMakeLists.txt state.  Twins are made
# from the bottom layer up.
function(somma_musl_twin library)
  get_target_property(type ${library} TYPE)
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  get_target_property(musl_sources ${library} SOMMA_MUSL_SOURCES)
  if(musl_sources)
    list(APPEND sources ${musl_sources})
  endif()
  set(paths "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND paths ${path})
  endforeach()
  if(type STREQUAL "OBJECT_LIBRARY")
    add_library(${library}_musl OBJECT ${paths})
  else()
    add_library(${library}_musl STATIC ${paths})
  endif()
  get_target_property(links ${library} LINK_LIBRARIES)
  set(twin_links "")
  foreach(link IN LISTS links)
    if(TARGET ${link}_musl)
      list(APPEND twin_links ${link}_musl)
    else()
      list(APPEND twin_links ${link})
    endif()
  endforeach()
  target_include_directories(${library}_musl
    PUBLIC $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>
    PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_options(${library}_musl PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
  target_link_libraries(${library}_musl PUBLIC ${twin_links} musl_c)
  # The same files, checked before they are compiled (CMakeLists.txt).
  add_dependencies(${library}_musl layer_includes)
endfunction()

foreach(library textio report system system_entry)
  somma_musl_twin(${library})
endforeach()
