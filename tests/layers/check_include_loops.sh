#!/usr/bin/env bash
# check_include_loops.sh SOURCE_DIR LAYER...
# Fails when two files of the layers include each other's headers.  A
# header and the source file of the same name are one unit (system/exit.h
# and system/exit.cc): two units include each other when each includes the
# other's header, as error.cc including exit.h while exit.cc includes
# error.h did.  One of the two must depend on the other only.
set -uo pipefail
source_dir=$1
shift
cd "$source_dir" || exit 1
declare -A includes=()
files=0
while read -r file; do
  ((++files))
  unit=${file%.*}
  while read -r header; do
    [[ $header == */* ]] || header=$(dirname "$file")/$header
    if [[ -f $header && ${header%.*} != "$unit" ]]; then
      includes["$unit ${header%.*}"]=$file
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(for layer in "$@"; do
  find "$layer" -type f \( -name '*.h' -o -name '*.cc' -o -name '*.c' -o -name '*.S' \)
done | sort)
if ((files == 0)); then
  echo "FAIL: no file found in $* under $source_dir"
  exit 1
fi
status=0
for edge in "${!includes[@]}"; do
  read -r from to <<<"$edge"
  if [[ $from < $to && -n ${includes["$to $from"]:-} ]]; then
    echo "FAIL: $from and $to include each other: ${includes[$edge]} includes $to's header," \
      "${includes["$to $from"]} includes $from's"
    status=1
  fi
done
((status == 0)) && echo "ok: no two units of $* include each other ($files files)"
exit $status
