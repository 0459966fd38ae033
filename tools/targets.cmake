# Prints the suites that ./test runs, as CMakePresets.json states them: every
# test preset that inherits the hidden test preset "suite", in the file's
# order, one line each:
#
#   <name> TAB <background> TAB <label>
#
# A suite's configure, build and test presets share its name.  <background>
# is 1 when its configure preset (or one it inherits) names a toolchain file,
# a build for another machine that ./test runs beside the machine's own, and
# 0 otherwise; <label> is the test preset's displayName.
#
#   cmake -P tools/targets.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)

# The member KEY of the preset named NAME in the list KIND, or "".
function(preset_member out kind name key)
  set(${out} "" PARENT_SCOPE)
  string(JSON count LENGTH "${presets}" ${kind})
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON this GET "${presets}" ${kind} ${i} name)
    if(this STREQUAL name)
      string(JSON value ERROR_VARIABLE missing GET "${presets}" ${kind} ${i} ${key})
      if(NOT missing)
        set(${out} "${value}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# Whether the configure preset NAME or one it inherits names a toolchain file.
function(has_toolchain out name)
  preset_member(toolchain configurePresets ${name} toolchainFile)
  if(toolchain)
    set(${out} 1 PARENT_SCOPE)
    return()
  endif()
  preset_member(inherits configurePresets ${name} inherits)
  set(${out} 0 PARENT_SCOPE)
  if(inherits)
    if(NOT inherits MATCHES "^\\[")
      set(inherits "[\"${inherits}\"]")
    endif()
    string(JSON n LENGTH "${inherits}")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON parent GET "${inherits}" ${i})
      has_toolchain(found ${parent})
      if(found)
        set(${out} 1 PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
endfunction()

string(JSON count LENGTH "${presets}" testPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" testPresets ${i} name)
  string(JSON inherits ERROR_VARIABLE none GET "${presets}" testPresets ${i} inherits)
  if(none OR NOT (inherits STREQUAL "suite" OR inherits MATCHES "\"suite\""))
    continue()
  endif()
  string(JSON label ERROR_VARIABLE none GET "${presets}" testPresets ${i} displayName)
  if(none)
    set(label ${name})
  endif()
  has_toolchain(background ${name})
  message(NOTICE "${name}\t${background}\t${label}")
endforeach()
