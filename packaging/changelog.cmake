# The changelog, written once in Debian's form (changelog.in) and given to
# each package in its own: the Debian package's changelog.gz, and the RPM's
# %changelog.  Its list of the packages made comes from the build's own list
# of targets (tools/targets.cmake, the suites that make a package), so that
# it names every architecture that a release holds, and no other.

# The list of package targets: each "<preset>;<family>;<architecture>".
function(somma_package_targets out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=packages -P ${PROJECT_SOURCE_DIR}/tools/targets.cmake
    ERROR_VARIABLE lines RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tools/targets.cmake failed: ${lines}")
  endif()
  string(REPLACE "\t" "," lines "${lines}")
  string(STRIP "${lines}" lines)
  string(REPLACE "\n" ";" lines "${lines}")
  set(${out} ${lines} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/CMakePresets.json ${PROJECT_SOURCE_DIR}/tools/targets.cmake)
endfunction()

# "a", "a and b", "a, b and c".
function(somma_words_list out)
  set(words ${ARGN})
  list(POP_BACK words last)
  if(words)
    list(JOIN words ", " text)
    set(text "${text} and ${last}")
  else()
    set(text "${last}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# TEXT wrapped at 76 columns, the first line after FIRST, the others after
# INDENT.
function(somma_wrap out text first indent)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line "${first}")
  set(fresh TRUE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(fresh)
      set(line "${line}${word}")
      set(fresh FALSE)
    elseif(length GREATER 76)
      string(APPEND result "${line}\n")
      set(line "${indent}${word}")
    else()
      set(line "${line} ${word}")
    endif()
  endforeach()
  set(${out} "${result}${line}" PARENT_SCOPE)
endfunction()

# Writes the Debian changelog to DEBIAN and the RPM's to RPM.
function(somma_changelogs debian rpm)
  somma_package_targets(targets)
  set(linux "")
  set(windows "")
  foreach(target IN LISTS targets)
    string(REPLACE "," ";" fields "${target}")
    list(GET fields 1 family)
    list(GET fields 2 architecture)
    list(APPEND ${family} ${architecture})
  endforeach()
  set(sentence "")
  if(linux)
    somma_words_list(names ${linux})
    set(sentence "Packages for Linux linked statically against musl, a .deb and an .rpm for each of ${names}")
  endif()
  if(windows)
    somma_words_list(names ${windows})
    if(sentence STREQUAL "")
      set(sentence "A zip for each Windows build: ${names}")
    else()
      set(sentence "${sentence}. A zip for each Windows build: ${names}")
    endif()
  endif()
  # Wrapped as it stands, after the item's "  * ".
  somma_wrap(SOMMA_PACKAGES_MADE "${sentence}." "  * " "    ")
  string(SUBSTRING "${SOMMA_PACKAGES_MADE}" 4 -1 SOMMA_PACKAGES_MADE)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/changelog.in ${debian} @ONLY)

  # The RPM's form: "* <day> <month> <date> <year> <maintainer> - <version>"
  # and the entries as "- " items.
  file(READ ${debian} text)
  if(NOT text MATCHES "^somma \\(([^)]+)\\)[^\n]*\n(.*)\n -- ([^\n]+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "packaging/changelog.in: not one entry of Debian's form")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(body "${CMAKE_MATCH_2}")
  set(heading "* ${CMAKE_MATCH_4} ${CMAKE_MATCH_6} ${CMAKE_MATCH_5} ${CMAKE_MATCH_7} ${CMAKE_MATCH_3} - ${version}-${CPACK_RPM_PACKAGE_RELEASE}")
  string(REGEX REPLACE "(^|\n)  \\* " "\\1- " body "${body}")
  string(STRIP "${body}" body)
  string(REGEX REPLACE "\n    " "\n  " body "${body}")
  file(WRITE ${rpm} "${heading}\n${body}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/changelog.in)
endfunction()
