# Run by cpack once it has installed what it packs into its staging folder
# (CPACK_PRE_BUILD_SCRIPTS): every staged file and folder takes the time
# SOURCE_DATE_EPOCH (cpack-project.cmake.in), whatever times the checkout or
# the build gave them, so that the packages of two clones of one commit hold
# the same times.  rpmbuild only lowers times that are later than it.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
  touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "somma: could not set the staged files' times (${result})")
endif()
