# The end-to-end cases, written once for every target: each test file of
# this folder (*_test.cc) is compiled into the Linux end-to-end tests
# (host/) and into the Windows program's (windows/), so a new file joins
# both by being here.  What a target cannot show is listed in not_shown.h,
# where each such case finds the reason it skips with.  Beside the cases,
# the code that starts and reads the program, which both share.
file(GLOB SOMMA_E2E_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cc)
list(SORT SOMMA_E2E_CASES)
set(SOMMA_E2E_SUPPORT "")
foreach(file child_io.cc run_program.cc runner.cc terminal.cc report_check.cc source_position.cc live_run.cc
    disassembly.cc frame_code.cc gdb_runs.cc)
  list(APPEND SOMMA_E2E_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
