# cmake -DFOLDER=<a layer's folder> -P layer_includes.cmake
#
# Fails when a file of the layer names in an include directive a path that
# climbs out of its folder by "..", or an absolute path.  Such a path finds
# the header through the including file's own folder (a quoted include
# looks there first), or through no include directory at all, so it would
# reach a layer that the include directories keep out of reach.
if(NOT IS_DIRECTORY "${FOLDER}")
  message(FATAL_ERROR "layer_includes.cmake: no folder ${FOLDER}")
endif()
file(GLOB_RECURSE files "${FOLDER}/*.h" "${FOLDER}/*.cc" "${FOLDER}/*.c" "${FOLDER}/*.S")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*[\"<]([^\">]*)[\">]")
      continue()
    endif()
    set(path "${CMAKE_MATCH_2}")
    # Windows takes a backslash for a slash, and a drive letter for a root.
    if(path MATCHES "(^|[/\\])\\.\\.([/\\]|$)" OR path MATCHES "^([/\\]|[A-Za-z]:)")
      file(RELATIVE_PATH shown "${FOLDER}/.." "${file}")
      string(APPEND found "  ${shown}:${number}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "An include that climbs out of its layer's folder: name the header as "
    "\"<layer>/<name>.h\", through the include directories of what the layer links.\n${found}")
endif()
