# Included by CTest after the end-to-end tests are listed: the
# every-instruction check runs four debuggers side by side
# (every_instruction_test.cc), and takes as many of CTest's processors.
foreach(test IN LISTS e2e_tests_TESTS)
  if(test MATCHES "^SignalAtEveryInstruction\\.")
    set_tests_properties("${test}" PROPERTIES PROCESSORS 4)
  endif()
endforeach()
