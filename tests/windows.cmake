# The tests of the 32-bit Windows build, cross-built and run under Wine.
# The shared fakes (support/) and the allocation counter have Windows forms
# of their own.
set(allocation_counter_source support/allocation_counter.cc support/allocation_counter_windows.cc)

# Without wine32 wine cannot start a 32-bit program and still exits 0: a
# test passes only when GoogleTest itself said so.
set(somma_test_properties PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
set(test_dirs textio report system windows)
