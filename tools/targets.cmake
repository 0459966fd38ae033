# What CMakePresets.json and the platforms' rows (arch/*/processor.cmake)
# say about the targets, for the scripts that build them.
#
#   cmake -P tools/targets.cmake
#     The suites that ./test runs: every test preset that inherits the hidden
#     test preset "suite", in the file's order, one line each:
#
#       <name> TAB <background> TAB <label> TAB <family> TAB <needs>
#
#     A suite's configure, build and test presets share its name.
#     <background> is 1 when its configure preset (or one it inherits) names
#     a toolchain file, a build for another machine that ./test runs beside
#     the machine's own, and 0 otherwise; <label> is the test preset's
#     displayName; <family> is windows when its SOMMA_PLATFORM is a Windows
#     row (its programs run under Wine), linux otherwise; <needs> names,
#     separated by blanks, the other suites whose build folders its cache
#     variables name (SOMMA_WINDOWS_BUILD_DIR): the builds whose programs
#     its tests run, which have to be built before it.
#
#   cmake -DMODE=packages -P tools/targets.cmake
#     Every target that makes a package, one line each:
#
#       <preset> TAB <family> TAB <architecture>
#
#     <family> is linux (a .deb) or windows (a zip).  The Linux targets are
#     the preset release, the machine's own (<architecture> is dpkg's), and
#     every configure preset that names a platform (SOMMA_PLATFORM, a Debian
#     architecture); the Windows ones are those whose SOMMA_PLATFORM is a
#     Windows row (arch/platforms.cmake), and <architecture> is the row's
#     name, the download's (win32, win64).
#
#   cmake -DMODE=names -P tools/targets.cmake
#     Every name of a processor that the rows give, one a line, and the
#     compilers' macros that the folders name.
#
#   cmake -DMODE=rpm -P tools/targets.cmake
#     Each Linux target's Debian architecture TAB RPM's name for it.
#
#   cmake -DMODE=needs -DFOR=<target> [-DRUN=1] -P tools/targets.cmake
#     What building the package of <target> (a preset or a Debian
#     architecture of the lines above, "cross": every Linux target with a
#     toolchain file, or "all") takes beyond the build tools, one a line: a Debian
#     package, or "source:<package>=<version>" for a Debian source package
#     that the build compiles (fetched into /usr/src/<package>).  With RUN=1
#     also what running its programs here takes (qemu-user, Wine).  The
#     machine's own target prints "build", which tools/deps answers itself.
cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
include(${CMAKE_CURRENT_LIST_DIR}/../arch/platforms.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/musl-pin.cmake)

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

# The configure presets that the configure preset NAME inherits, in order:
# its "inherits" is a name or a list of them.
function(parents out name)
  preset_member(inherits configurePresets ${name} inherits)
  set(names "")
  if(inherits)
    if(NOT inherits MATCHES "^\\[")
      set(inherits "[\"${inherits}\"]")
    endif()
    string(JSON n LENGTH "${inherits}")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON parent GET "${inherits}" ${i})
      list(APPEND names ${parent})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Whether the configure preset NAME or one it inherits names a toolchain file.
function(has_toolchain out name)
  preset_member(toolchain configurePresets ${name} toolchainFile)
  if(toolchain)
    set(${out} 1 PARENT_SCOPE)
    return()
  endif()
  set(${out} 0 PARENT_SCOPE)
  parents(list ${name})
  foreach(parent IN LISTS list)
    has_toolchain(found ${parent})
    if(found)
      set(${out} 1 PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The value of KEY (a path of members) in the configure preset NAME or the
# first one it inherits that has it, or "".
function(inherited_member out name)
  string(JSON value ERROR_VARIABLE missing GET "${presets}" configurePresets
    ${index_${name}} ${ARGN})
  if(NOT missing)
    set(${out} "${value}" PARENT_SCOPE)
    return()
  endif()
  set(${out} "" PARENT_SCOPE)
  parents(list ${name})
  foreach(parent IN LISTS list)
    inherited_member(found ${parent} ${ARGN})
    if(found)
      set(${out} "${found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
set(configure_names "")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  set(index_${name} ${i})
  list(APPEND configure_names ${name})
endforeach()

# The build folder of the configure preset NAME as the preset writes it,
# with its name put in for ${presetName}: "${sourceDir}/build/windows".
function(binary_dir out name)
  inherited_member(dir ${name} binaryDir)
  string(REPLACE "\${presetName}" "${name}" dir "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Every value that the cache variables of the configure preset NAME and of
# those it inherits hold, list items each on its own.
function(cache_values out name)
  set(values "")
  string(JSON n ERROR_VARIABLE none LENGTH "${presets}" configurePresets ${index_${name}}
    cacheVariables)
  if(NOT none AND n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON key MEMBER "${presets}" configurePresets ${index_${name}} cacheVariables ${i})
      string(JSON value GET "${presets}" configurePresets ${index_${name}} cacheVariables ${key})
      string(JSON inner ERROR_VARIABLE plain GET "${value}" value)
      if(NOT plain)
        set(value "${inner}")
      endif()
      list(APPEND values ${value})
    endforeach()
  endif()
  parents(list ${name})
  foreach(parent IN LISTS list)
    cache_values(more ${parent})
    list(APPEND values ${more})
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# The suites, as ./test runs them: name, background, label, family, needs.
function(suites out)
  somma_windows_rows(windows_rows)
  set(names "")
  string(JSON count LENGTH "${presets}" testPresets)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${presets}" testPresets ${i} name)
    string(JSON inherits ERROR_VARIABLE none GET "${presets}" testPresets ${i} inherits)
    if(none OR NOT (inherits STREQUAL "suite" OR inherits MATCHES "\"suite\""))
      continue()
    endif()
    list(APPEND names ${name})
    string(JSON label_${name} ERROR_VARIABLE none GET "${presets}" testPresets ${i} displayName)
    if(none)
      set(label_${name} ${name})
    endif()
    binary_dir(dir_${name} ${name})
  endforeach()
  set(lines "")
  foreach(name IN LISTS names)
    has_toolchain(background ${name})
    inherited_member(platform ${name} cacheVariables SOMMA_PLATFORM)
    set(family linux)
    if(platform IN_LIST windows_rows)
      set(family windows)
    endif()
    # The other suites whose build folders its cache variables name: the
    # builds whose programs its tests run.
    cache_values(values ${name})
    set(needs "")
    foreach(other IN LISTS names)
      if(NOT other STREQUAL name AND dir_${other} IN_LIST values)
        list(APPEND needs ${other})
      endif()
    endforeach()
    list(JOIN needs " " needs)
    list(APPEND lines "${name}\t${background}\t${label_${name}}\t${family}\t${needs}")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The targets that make a package: preset, family, architecture.
function(package_targets out)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE own
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(lines "release\tlinux\t${own}")
  somma_windows_rows(windows_rows)
  foreach(name IN LISTS configure_names)
    string(JSON hidden ERROR_VARIABLE none GET "${presets}" configurePresets ${index_${name}} hidden)
    if(hidden STREQUAL "ON")
      continue()
    endif()
    inherited_member(platform ${name} cacheVariables SOMMA_PLATFORM)
    if(platform IN_LIST windows_rows)
      list(APPEND lines "${name}\twindows\t${platform}")
    elseif(platform)
      list(APPEND lines "${name}\tlinux\t${platform}")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Every name of a processor that the rows give: the folders, the Debian
# architectures, the compilers' and musl's triples and their first words,
# the runners, the Windows rows' compilers.
function(processor_names out)
  somma_platforms(platforms)
  set(names "")
  foreach(platform IN LISTS platforms)
    somma_platform_facts(${platform})
    string(REGEX REPLACE "-.*" "" cpu ${SOMMA_GNU_TRIPLE})
    string(REGEX REPLACE "-.*" "" musl_cpu ${SOMMA_MUSL_TRIPLE})
    list(APPEND names ${SOMMA_PROCESSOR} ${platform} ${SOMMA_GNU_TRIPLE} ${cpu} ${SOMMA_MUSL_TRIPLE}
      ${musl_cpu} ${SOMMA_RPM_ARCHITECTURE} ${SOMMA_RUNNER})
  endforeach()
  somma_windows_rows(rows)
  foreach(row IN LISTS rows)
    somma_windows_facts(${row})
    list(APPEND names ${SOMMA_MINGW_TRIPLE})
  endforeach()
  get_property(macros GLOBAL PROPERTY SOMMA_PROCESSOR_MACROS)
  list(APPEND names ${macros})
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

if(NOT DEFINED MODE OR MODE STREQUAL "")
  suites(lines)
elseif(MODE STREQUAL "packages")
  package_targets(lines)
elseif(MODE STREQUAL "names")
  processor_names(lines)
elseif(MODE STREQUAL "rpm")
  package_targets(targets)
  set(lines "")
  foreach(line IN LISTS targets)
    string(REPLACE "\t" ";" row "${line}")
    list(GET row 1 family)
    list(GET row 2 architecture)
    if(family STREQUAL "linux")
      somma_platform_facts(${architecture})
      list(APPEND lines "${architecture}\t${SOMMA_RPM_ARCHITECTURE}")
    endif()
  endforeach()
elseif(MODE STREQUAL "needs")
  package_targets(targets)
  set(lines "")
  set(matched OFF)
  foreach(line IN LISTS targets)
    string(REPLACE "\t" ";" row "${line}")
    list(GET row 0 preset)
    list(GET row 1 family)
    list(GET row 2 architecture)
    if(FOR STREQUAL "all")
    elseif(FOR STREQUAL "cross")
      inherited_member(toolchain ${preset} toolchainFile)
      if(NOT family STREQUAL "linux" OR NOT toolchain)
        continue()
      endif()
    elseif(NOT (FOR STREQUAL preset OR FOR STREQUAL architecture))
      continue()
    endif()
    set(matched ON)
    if(family STREQUAL "windows")
      somma_windows_facts(${architecture})
      list(APPEND lines ${SOMMA_WINDOWS_PACKAGES})
      if(RUN)
        list(APPEND lines ${SOMMA_WINDOWS_RUNNER_PACKAGES})
      endif()
      continue()
    endif()
    inherited_member(toolchain ${preset} toolchainFile)
    if(NOT toolchain)
      list(APPEND lines build)
      if(RUN)
        somma_platform_facts(${architecture})
        list(APPEND lines ${SOMMA_RUNNER_PACKAGES})
      endif()
      continue()
    endif()
    somma_platform_facts(${architecture})
    list(APPEND lines ${SOMMA_DEBIAN_PACKAGES})
    if(SOMMA_MUSL_SOURCE)
      list(APPEND lines "source:musl=${SOMMA_MUSL_SOURCE_VERSION}")
    endif()
    if(RUN)
      list(APPEND lines ${SOMMA_RUNNER_PACKAGES})
    endif()
  endforeach()
  if(NOT matched)
    message(FATAL_ERROR "no target '${FOR}' (cmake -DMODE=packages -P tools/targets.cmake)")
  endif()
  list(REMOVE_DUPLICATES lines)
else()
  message(FATAL_ERROR "tools/targets.cmake: no mode '${MODE}'")
endif()
foreach(line IN LISTS lines)
  message(NOTICE "${line}")
endforeach()
