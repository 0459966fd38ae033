# The faulty copy of the program, the same for every platform family: the
# program's recipe with the test-only faults (faults_shared.cc and the
# family's faults_<family>.cc), the settings' parser and the fault plan that
# the unit tests' fakes run by, compiled like the program.  Its symbol table
# stays whole, so that the tests can find the faults' code in it.  The
# routine's call of the start-up reaches the copy's wrapper first, which
# sets OUTPUT's buffer once the streams are open (faults_shared.cc); the
# program itself is linked without it.
#
#   somma_faulty_copy(<target> <family>)
function(somma_faulty_copy target family)
  set(e2e ${PROJECT_SOURCE_DIR}/tests/e2e)
  somma_program(${target} SOURCES ${e2e}/faults_shared.cc ${e2e}/faults_${family}.cc
    ${e2e}/fault_settings.cc ${PROJECT_SOURCE_DIR}/tests/support/fault_plan.cc)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:fault_plan,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_options(${target} PRIVATE -Wl,--wrap=_ZN3rtl8start_upEv)
  # The POSIX copy's probe of signal floods replaces the fault handler once
  # it is in place (faults_posix.cc).
  if(family STREQUAL "posix")
    target_link_options(${target} PRIVATE -Wl,--wrap=_ZN3rtl25install_interrupt_handlerEv)
  endif()
endfunction()
