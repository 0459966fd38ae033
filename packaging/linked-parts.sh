#!/usr/bin/env bash
# Lists what a link of the program took from outside the project, read from
# the linker's map (-Wl,-Map): the objects it loaded whole and the members
# it took from archives, one a line, sorted.  The project's own objects
# (CMake's CMakeFiles/ folders) and its layer libraries are left out.
#   linked-parts.sh MAP members   archive(member) and object names
#   linked-parts.sh MAP files     the file names alone: archives and objects
set -euo pipefail
map=$1 mode=$2
own='^lib(arch|textio|report|system|system_entry)(_musl)?\.a$'
{
  # Objects named on the link line, loaded whole.
  awk '$1 == "LOAD" && $2 ~ /\.(o|obj)$/ && $2 !~ /CMakeFiles\// { print $2 }' "$map" |
    sed 's|.*/||'
  # Archive members: the lines that open each entry of the map's first part.
  sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
    grep -E '^[^ ()]+\([^ ()]+\)' | sed 's/[[:space:]].*//; s|.*/||'
} | while IFS= read -r part; do
  archive=${part%%(*}
  [[ $archive =~ $own ]] && continue
  if [ "$mode" = files ]; then echo "$archive"; else echo "$part"; fi
done | LC_ALL=C sort -u
