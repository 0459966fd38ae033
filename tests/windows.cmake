# The tests of the 32-bit Windows build, cross-built and run under Wine.
# GoogleTest is built from Debian's googletest sources with the build's
# own compiler (it names its targets GTest::gtest and GTest::gtest_main
# itself); the shared fakes (support/) and the allocation counter have
# Windows forms of their own.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(allocation_counter_source support/allocation_counter.cc support/allocation_counter_windows.cc)

# Without wine32 wine cannot start a 32-bit program and still exits 0: a
# test passes only when GoogleTest itself said so.
set(somma_test_properties PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
set(test_dirs textio report system windows)
