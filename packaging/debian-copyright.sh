#!/usr/bin/env bash
# Writes the Debian package's copyright file, in Debian's machine-readable
# form, for a program linked statically: the project's own licence (LICENSE)
# and the terms of what the link puts into the program, taken from the
# copyright files of the Debian packages it links from.  The musl paragraphs
# are Debian's musl-dev ones with "musl/" put before each file pattern, so
# that they name files of musl's own tree; libbacktrace's and libgcc's are
# the passages of GCC's copyright file that cover them.
#   debian-copyright.sh LICENSE MAINTAINER OUTPUT
set -euo pipefail
license=$1 maintainer=$2 out=$3
doc=/usr/share/doc
musl=$doc/musl-dev/copyright
gcc=$doc/gcc-12-base/copyright
version() { dpkg-query -W -f='${Version}\n' "$1" | sort -u | paste -sd ' '; }

# A licence text as a field's continuation: each line after one blank,
# each empty line a lone full stop.
as_field() { sed 's/^$/./; s/^/ /'; }

{
  cat <<HEAD
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: somma
Upstream-Contact: $maintainer
Comment: /usr/bin/somma is linked statically.  Beside the project's own
 code it holds parts of musl $(version musl-dev) (libc.a and the start files
 crt1.o, crti.o and crtn.o, from Debian's musl-dev), of GCC's libbacktrace
 (GCC $(version gcc-12-base)) and of GCC's own start files and support
 library (crtbeginT.o, crtend.o, libgcc.a).  The paragraphs after the
 project's own are theirs: the file patterns under musl/ are those of
 musl's source tree, as Debian's musl-dev copyright file gives them, and
 those under gcc/ of GCC's.

Files: *
Copyright: 2026 The somma developers
License: Expat
HEAD
  # The MIT licence's text, from its permission notice on.
  sed -n '/^Permission is hereby granted/,$p' "$license" | as_field

  # musl: every paragraph but the header and the packaging's own.
  echo
  awk -v RS= -v ORS='\n\n' 'NR > 1 && !/^Files: debian\// {
      n = split($0, line, "\n"); in_files = 0; text = ""
      for (i = 1; i <= n; i++) {
        l = line[i]
        if (l ~ /^Files:/) { in_files = 1; sub(/^Files: */, "Files: musl/", l) }
        else if (in_files && l ~ /^[ \t]/) { sub(/^[ \t]+/, "       musl/", l) }
        else in_files = 0
        text = text (i > 1 ? "\n" : "") l
      }
      print text }' "$musl" | sed '${/^$/d}'

  cat <<'GCC'

Files: gcc/libbacktrace/*
Copyright: 2012-2022 Free Software Foundation, Inc.
License: BSD-3-clause
GCC
  awk '/^The libbacktrace library is licensed under/ { on = 1; next }
       on && /^The libsanitizer/ { exit } on' "$gcc" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' |
    sed '1{/^$/d}' | as_field

  cat <<'GCC'

Files: gcc/libgcc/* gcc/gcc/libgcc2.* gcc/gcc/crtstuff.c
Copyright: 1986-2019 Free Software Foundation, Inc.
License: GPL-3+ with GCC-Runtime-Library-exception-3.1
GCC
  {
    awk '/^GCC is free software/,/^for more details\.$/' "$gcc"
    echo
    awk '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC\.$/' "$gcc"
    echo
    echo "On Debian systems, the complete text of the GNU General Public License"
    echo "version 3 can be found in /usr/share/common-licenses/GPL-3."
  } | as_field
} >"$out"
