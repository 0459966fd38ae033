# musl for a processor that Debian ships no musl-dev for (the row's
# MUSL_SOURCE, arch/<processor>/processor.cmake): built by the build from
# Debian's musl source package, the pinned version (cmake/musl-pin.cmake)
# whose upstream tarball tools/deps fetches, as libbacktrace is built from
# gcc-12-source.  Built once, when the build is configured, with the
# target's compiler and options, into a folder of the build tree named by
# what goes into it (the tarball, the compiler, the options and the script),
# so that a later configure takes it as it is and a change of any of them
# builds it again.  Leaves MUSL_INCLUDE_DIR and MUSL_LIBRARY_DIR naming it.
include(${CMAKE_CURRENT_LIST_DIR}/musl-pin.cmake)

if(NOT EXISTS ${SOMMA_MUSL_SOURCE_TARBALL})
  message(FATAL_ERROR "musl is built from Debian's musl ${SOMMA_MUSL_SOURCE_VERSION} source "
    "package: no ${SOMMA_MUSL_SOURCE_TARBALL} (tools/deps ${SOMMA_DEBIAN_ARCHITECTURE} fetches it)")
endif()
file(SHA256 ${SOMMA_MUSL_SOURCE_TARBALL} musl_source_sha256)
if(NOT musl_source_sha256 STREQUAL SOMMA_MUSL_SOURCE_SHA256)
  message(FATAL_ERROR "${SOMMA_MUSL_SOURCE_TARBALL} is not the pinned tarball")
endif()

string(REGEX REPLACE "g\\+\\+$" "gcc" musl_source_cc ${CMAKE_CXX_COMPILER})
execute_process(COMMAND ${musl_source_cc} --version OUTPUT_VARIABLE musl_source_compiler
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "musl: no C compiler ${musl_source_cc}")
endif()
# The options that musl's ABI needs (the row's MUSL_OPTIONS), which every
# compile against it shares (cmake/musl.cmake); never the frame record's,
# which are the run-time library's (-pg calls an entry hook that musl's own
# build does not link).
string(JOIN " " musl_source_cflags -O2 ${SOMMA_MUSL_OPTIONS})
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/build-musl.sh musl_source_script)
string(SHA256 musl_source_key "${musl_source_sha256} ${musl_source_compiler} \
${musl_source_cflags} ${musl_source_script}")
string(SUBSTRING ${musl_source_key} 0 16 musl_source_key)
set(musl_source_dest ${CMAKE_BINARY_DIR}/musl-${SOMMA_MUSL_SOURCE_VERSION}-${musl_source_key})

if(NOT EXISTS ${musl_source_dest}/lib/libc.a)
  message(STATUS "Building musl ${SOMMA_MUSL_SOURCE_VERSION} for ${SOMMA_GNU_TRIPLE}")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  endif()
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/build-musl.sh ${SOMMA_MUSL_SOURCE_TARBALL}
    ${SOMMA_MUSL_SOURCE_TOP} ${SOMMA_GNU_TRIPLE} ${musl_source_cc} "${musl_source_cflags}"
    ${musl_source_dest} ${jobs} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${musl_source_dest})
    message(FATAL_ERROR "musl: the build from ${SOMMA_MUSL_SOURCE_TARBALL} failed")
  endif()
endif()
set(MUSL_INCLUDE_DIR ${musl_source_dest}/include)
set(MUSL_LIBRARY_DIR ${musl_source_dest}/lib)
