# The RPM of a Linux build (cpack -G RPM, with Debian's rpm), holding what
# the Debian package holds in the places RPM-based systems keep it: the
# program, the gzipped manual page, the licence and the notices under
# /usr/share/licenses/somma/ marked as licence files, and the changelog as
# the package's own (packaging/changelog.cmake).  rpmbuild names in every
# RPM the source package it comes from, somma-<version>-<release>.src.rpm,
# and the release ships that package (below).  rpmlint's settings for it,
# with each filter's reason: rpmlint.toml.

# RPM's name for the architecture: the platform's row
# (arch/<processor>/processor.cmake).
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${SOMMA_RPM_ARCHITECTURE})
if(CPACK_RPM_PACKAGE_ARCHITECTURE STREQUAL "" AND NOT SOMMA_SANITIZE)
  message(FATAL_ERROR "no RPM architecture for ${SOMMA_DEBIAN_ARCHITECTURE} in its row")
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
# RPM's summaries begin with a capital, Debian's do not.
set(CPACK_RPM_PACKAGE_SUMMARY "Asks for ten integers and prints their sum")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/doc/rpm-changelog)
# Linked statically, the program needs no other package: nothing to find.
set(CPACK_RPM_PACKAGE_AUTOREQPROV OFF)
# The licence files, as %license, from the package's own folder for them.
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/somma/LICENSE"
  "%license /usr/share/licenses/somma/THIRD-PARTY-NOTICES")
# The folders that the system's own packages own stay theirs.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
  /usr/share/licenses)
# rpmbuild's closing steps would strip the program (and its debug line
# table, which the error report reads), make a debug-information package of
# it and compress the manual page again: the package holds the files as the
# install made them.
set(CPACK_RPM_SPEC_INSTALL_POST /bin/true)
# Reproducible: the build time and every file's time are SOURCE_DATE_EPOCH
# (set by cpack-project.cmake), the build host a fixed name, not the
# machine's.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define debug_package %{nil}
%define _buildhost somma.invalid
%define packager ${SOMMA_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")

# The source package that the RPM names as its source, from the same
# settings: its recipe (rpm-recipe.in) builds the RPM again from the source
# tarball, and the release makes it (source-rpm.sh).
file(READ ${CMAKE_CURRENT_BINARY_DIR}/doc/rpm-changelog SOMMA_RPM_CHANGELOG)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rpm-recipe.in ${CMAKE_CURRENT_BINARY_DIR}/somma.rpm-recipe @ONLY)
