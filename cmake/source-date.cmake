# The time every time stamp of a build takes: the caller's SOURCE_DATE_EPOCH
# when it gives one; else, in a source tarball, the time its
# packaging/source-date holds (git archive writes the commit's time into it;
# in the repository it holds the placeholder that git archive replaces);
# else the time of the sources' last commit.  0 when there is none of them.
# The tarball's own time comes before git's, so that a tarball unpacked
# inside another repository never takes that one's time.  Included by the
# project, and by cpack before it packs (packaging/cpack-project.cmake.in).
function(somma_source_date_epoch out source_dir)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND EXISTS ${source_dir}/packaging/source-date)
    file(STRINGS ${source_dir}/packaging/source-date epoch LIMIT_COUNT 1)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch 0)
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
