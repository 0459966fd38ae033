#!/usr/bin/env bash
# check_climb.sh CMAKE CHECK LAYER_FOLDER
# Runs the build's include check (CHECK, a CMake script) on a copy of the
# layer's folder: it must pass on the folder as it is, refuse every include
# that climbs out of the folder or names an absolute path, naming the file
# and line, and let every other include through (those the include
# directories refuse are checked by check_layer.sh).
set -uo pipefail
cmake=$1 check=$2 folder=$3
layer=$(basename "$folder")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$folder" "$work/$layer"

check_with() {
  if [[ -n $1 ]]; then
    printf '%s\n' "// A file of the layer." "$1" >"$work/$layer/reach.cc"
  else
    rm -f "$work/$layer/reach.cc"
  fi
  "$cmake" -DFOLDER="$work/$layer" -P "$check" >"$work/log" 2>&1
}

status=0
if ! check_with ""; then
  echo "FAIL: the check refuses $layer/ as it is:"
  cat "$work/log"
  status=1
fi

refused=(
  '#include "../system/exit.h"'
  '#include "../../system/exit.h"'
  '#include "sub/../../system/exit.h"'
  '#include "..\system\exit.h"'
  '  #  include "../system/exit.h"'
  '#include <../system/system/exit.h>'
  '#include_next "../system/exit.h"'
  '#include ".."'
  '#include "/usr/include/stdio.h"'
  '#include "C:/mingw/include/stdio.h"'
)
for form in "${refused[@]}"; do
  if check_with "$form"; then
    echo "FAIL: the check lets through: $form"
    status=1
  elif ! grep -qF "$layer/reach.cc:2: $form" "$work/log"; then
    echo "FAIL: the check refused $form without naming its file and line:"
    cat "$work/log"
    status=1
  fi
done

accepted=(
  '#include "system/exit.h"'
  '#include "textio/os.h"'
  '#include <stdint.h>'
  '#include "a..b.h"'
  '#include "..a/b.h"'
  '// #include "../system/exit.h" (a comment)'
)
for form in "${accepted[@]}"; do
  if ! check_with "$form"; then
    echo "FAIL: the check refuses: $form"
    cat "$work/log"
    status=1
  fi
done
((status == 0)) && echo "ok: no include of $layer/ can climb out of it"
exit $status
