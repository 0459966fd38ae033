# Removes what the last `cmake --install` of this build put in place (the
# uninstall target): every file that build/<preset>/install_manifest.txt
# lists, then the folder of the documentation, share/doc/somma/, when
# nothing else is left in it.  The other folders (bin/, share/man/man1/)
# belong to the prefix and stay.
#   cmake -DMANIFEST=<build>/install_manifest.txt -DDOCDIR=<docdir> -P uninstall.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: no ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "somma" AND folder MATCHES "/${DOCDIR}$")
    file(GLOB left "${folder}/*")
    # Empty, as it was made for these files alone.
    if(IS_DIRECTORY "${folder}" AND NOT left)
      file(REMOVE_RECURSE "${folder}")
      message(STATUS "Removing: ${folder}/")
    endif()
  endif()
endforeach()
