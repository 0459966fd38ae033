# libbacktrace built by the build itself, once, into the build tree, from
# Debian's gcc-12-source package, where the compiler ships none (mingw-w64)
# or none for the C library the program links (musl on 32-bit x86,
# cmake/musl.cmake).  It is pinned to that package version and tarball, so
# the library under the report's line lookup changes only when this file
# says so.
set(SOMMA_GCC_SOURCE_VERSION "12.2.0-14+deb12u1")
set(SOMMA_GCC_SOURCE_TARBALL /usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz)
set(SOMMA_GCC_SOURCE_SHA256 50c63ff82919323c25fbbb4a9eae259edc974118a0fb30c905190cb782ec11c2)
set(SOMMA_GCC_SOURCE_TOP gcc-12.2.0)

execute_process(COMMAND dpkg-query -W -f=\${Version} gcc-12-source
  OUTPUT_VARIABLE gcc_source_version ERROR_QUIET)
if(NOT gcc_source_version STREQUAL SOMMA_GCC_SOURCE_VERSION)
  message(FATAL_ERROR "libbacktrace is built from gcc-12-source "
    "${SOMMA_GCC_SOURCE_VERSION}; installed: '${gcc_source_version}' (tools/deps installs it)")
endif()
file(SHA256 ${SOMMA_GCC_SOURCE_TARBALL} gcc_source_sha256)
if(NOT gcc_source_sha256 STREQUAL SOMMA_GCC_SOURCE_SHA256)
  message(FATAL_ERROR "${SOMMA_GCC_SOURCE_TARBALL} is not the pinned tarball")
endif()

# somma_libbacktrace_from_source(<target> <host> <C compiler> [VAR=value...])
# An INTERFACE library <target> that builds libbacktrace for <host> with the
# compiler, in build/<target>, and links it; the settings go to its
# configure as they are.  Its include directory holds backtrace.h with the
# gstdint.h that configure wrote, and LICENSE lies beside it.
function(somma_libbacktrace_from_source target host cc)
  set(dest ${CMAKE_BINARY_DIR}/${target})
  # The build folder mapped away, as for the project's own files
  # (CMakeLists.txt at the top), on top of the caller's CFLAGS, if any.
  set(cflags "-O2")
  set(settings "")
  foreach(setting IN LISTS ARGN)
    if(setting MATCHES "^CFLAGS=(.*)$")
      set(cflags "${CMAKE_MATCH_1}")
    else()
      list(APPEND settings "${setting}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${dest}/lib/libbacktrace.a ${dest}/include/backtrace.h ${dest}/include/gstdint.h
      ${dest}/LICENSE
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/build-libbacktrace.sh ${SOMMA_GCC_SOURCE_TARBALL}
      ${SOMMA_GCC_SOURCE_TOP} ${host} ${cc} ${dest} ${settings}
      "CFLAGS=${cflags} -ffile-prefix-map=${dest}/work=libbacktrace"
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/build-libbacktrace.sh
    COMMENT "Building libbacktrace for ${host} from gcc-12-source"
    VERBATIM)
  add_custom_target(${target}_build DEPENDS ${dest}/lib/libbacktrace.a ${dest}/include/backtrace.h)
  file(MAKE_DIRECTORY ${dest}/include)
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_build)
  target_include_directories(${target} SYSTEM INTERFACE ${dest}/include)
  target_link_libraries(${target} INTERFACE ${dest}/lib/libbacktrace.a)
endfunction()
