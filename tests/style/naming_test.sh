#!/usr/bin/env bash
# The naming check lets capitals through only for the run-time library's
# interface's own names, each as the kind of name it is: clang-tidy, with
# the project's .clang-tidy, finds every line of planted_names.cc.in
# marked "refused", and no other.
#
#   naming_test.sh CLANG_TIDY SOURCE_DIR
set -uo pipefail
clang_tidy=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/tests/style/planted_names.cc.in" "$work/planted_names.cc"
expected=$(grep -n '// refused' "$work/planted_names.cc" | cut -d: -f1)
output=$("$clang_tidy" --config-file="$source/.clang-tidy" -checks='-*,readability-identifier-naming' \
  --quiet "$work/planted_names.cc" -- -std=c++20 2>&1)
found=$(sed -n "s|^$work/planted_names.cc:\([0-9]*\):[0-9]*: .*\[readability-identifier-naming.*|\1|p" \
  <<<"$output" | sort -un)
if [[ $found != "$(sort -un <<<"$expected")" ]]; then
  echo "$output"
  echo "the lines found: $(paste -sd' ' <<<"$found"); the lines marked refused: $(paste -sd' ' <<<"$expected")"
  exit 1
fi
echo "clang-tidy refuses the $(wc -l <<<"$expected") planted names and passes the interface's own"
