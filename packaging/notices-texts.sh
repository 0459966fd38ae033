#!/usr/bin/env bash
# Prints the licence texts of THIRD-PARTY-NOTICES, the part below its
# "LICENCE TEXTS" line, from where the build takes each library: the
# copyright files of the Debian packages it links from and the pinned GCC
# sources that libbacktrace is built from.  Nothing in it is written by
# hand, so a package update that changes a text shows as a difference.
#   notices-texts.sh GCC_SOURCE_TARBALL GCC_SOURCE_TOP
set -euo pipefail
tarball=$1 top=$2
doc=/usr/share/doc
# A package installed for several architectures is listed once for each.
version() { dpkg-query -W -f='${Version}\n' "$1" | sort -u | paste -sd ' '; }

# section TITLE WHERE-FROM: a heading the reader can find the text by.
section() {
  printf '\n\n%s\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr '[:print:]' '=')" "$2"
}

section "musl" "From Debian's musl-dev $(version musl-dev), $doc/musl-dev/copyright:"
cat "$doc/musl-dev/copyright"

section "libbacktrace" "From GCC's sources, Debian's gcc-12-source $(version gcc-12-source)
($(basename "$tarball")), the comment that opens $top/libbacktrace/backtrace.h:"
tar -xOJf "$tarball" "$top/libbacktrace/backtrace.h" | sed -n '1,/\*\//p'

section "mingw-w64" "From Debian's mingw-w64-common $(version mingw-w64-common), $doc/mingw-w64-common/copyright
(the same in the headers' and libraries' package of each processor):"
cat "$doc/mingw-w64-common/copyright"

# GCC's copyright file covers the whole compiler; what the programs take of
# it (libgcc and the start files) is under the GPL with the runtime library
# exception, the two passages quoted here, and the GPL itself.
section "GCC" "From Debian's gcc-12-base $(version gcc-12-base), $doc/gcc-12-base/copyright
(gcc-mingw-w64-base's copyright has the same two passages):"
awk '/^GCC is Copyright/,/GPL-3.\.$/' "$doc/gcc-12-base/copyright"
echo
awk '/^The following runtime libraries are licensed/,/typeclass\.h)\.$/' "$doc/gcc-12-base/copyright"
echo
awk '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC\.$/' "$doc/gcc-12-base/copyright"

section "GNU General Public License, version 3" "From /usr/share/common-licenses/GPL-3:"
cat /usr/share/common-licenses/GPL-3
