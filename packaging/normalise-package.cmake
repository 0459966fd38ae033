# Run by cpack once it has made a package (CPACK_POST_BUILD_SCRIPTS): the
# parts of CPack's packages that depend on the folder and the file system
# they were made in are made again from what they hold, so that every build
# of one commit gives the same bytes.
#
# - The .deb's Installed-Size is CPack's sum of the sizes the file system
#   gives its staging folder's entries, directories included (4096 bytes each
#   on ext4, a few dozen on tmpfs).  It is counted again as dpkg-gencontrol
#   counts it, each regular file's size in KiB rounded up and 1 for each
#   other entry, and the package is put together again by dpkg-deb, which
#   sorts its entries and takes its time stamps from SOURCE_DATE_EPOCH.
# - The zip lists its files in the order the staging folder's directory
#   gave them, and records the owner's user and group numbers.  It is made
#   again by zip from the unpacked files in sorted order, without those
#   extra fields (-X) and with the commit's time in UTC.
cmake_minimum_required(VERSION 3.25)

function(somma_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "somma: packaging step failed (${result}): ${ARGN}")
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  set(work ${package}.normalise)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  if(package MATCHES "\\.deb$")
    # Unpacked with the usual umask, so that a package built under a
    # stricter one keeps the modes CPack gave its entries.
    somma_run(sh -c "umask 022 && dpkg-deb --raw-extract \"$1\" \"$2\"" sh ${package}
      ${work}/tree)
    set(kib 0)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${work}/tree/*)
    foreach(entry IN LISTS entries)
      if(entry MATCHES "/tree/DEBIAN(/|$)")
        continue()
      endif()
      if(IS_DIRECTORY ${entry} OR IS_SYMLINK ${entry})
        math(EXPR kib "${kib} + 1")
      else()
        file(SIZE ${entry} bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      endif()
    endforeach()
    file(READ ${work}/tree/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
      "${control}")
    file(WRITE ${work}/tree/DEBIAN/control "${control}")
    somma_run(dpkg-deb --root-owner-group -Zgzip -z9 --build ${work}/tree ${work}/${name})
  elseif(package MATCHES "\\.zip$")
    somma_run(${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E tar xf ${package})
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${work} ${work}/*)
    list(SORT files)
    # The modes as the install rules give them, whatever the umask.
    foreach(file IN LISTS files)
      if(file MATCHES "\\.exe$")
        file(CHMOD ${work}/${file} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
          GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      else()
        file(CHMOD ${work}/${file} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      endif()
      # Without a SOURCE_DATE_EPOCH (no commit to take it from), the files
      # keep the times CPack gave them.
      if(DEFINED ENV{SOURCE_DATE_EPOCH})
        somma_run(touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${work}/${file})
      endif()
    endforeach()
    somma_run(${CMAKE_COMMAND} -E chdir ${work} ${CMAKE_COMMAND} -E env TZ=UTC
      zip -q -X -D -9 ${name} ${files})
  else()
    continue()
  endif()
  file(RENAME ${work}/${name} ${package})
  file(REMOVE_RECURSE ${work})
endforeach()
