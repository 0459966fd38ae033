#!/usr/bin/env bash
# What differs by processor lives in arch/: no other file names a processor
# on a line that is not a comment, neither by a name that the platforms'
# rows give it (its folder, Debian architecture, triples, runner) nor by a
# compiler's macro that its folder names (tools/targets.cmake -DMODE=names).  The
# places that list the targets for their readers may: the presets, the
# documentation (Markdown files and the manual page) and the packaging's
# generated lists (THIRD-PARTY-NOTICES, the changelog).
#   processor_names.sh SOURCE_DIR CMAKE
set -uo pipefail
source_dir=$1
cmake=$2
cd "$source_dir" || exit 1

mapfile -t names < <("$cmake" -DMODE=names -P tools/targets.cmake 2>&1)
if ((${#names[@]} < 2)); then
  echo "the rows give no names: ${names[*]}"
  exit 1
fi
# The names as whole words: a hyphen or a dot ends one, a letter, a digit or
# an underscore does not (arm64 is not arm, -marm names no processor).
words=$(printf '%s\n' "${names[@]}" | sed 's/[.+]/\\&/g' | paste -sd '|')
pattern="(^|[^A-Za-z0-9_])($words)([^A-Za-z0-9_]|$)"


found=0
while IFS= read -r -d '' file; do
  case $file in
    ./arch/* | ./CMakePresets.json | *.md | *.1 | ./THIRD-PARTY-NOTICES | ./packaging/changelog) continue ;;
  esac
  # Lines that are not comments: a whole-line comment of the shell, CMake,
  # C++ or assembly, or a comment after code, is dropped before the test.
  # In C, C++ and assembly a line that starts with # is the preprocessor's.
  hash='#'
  case $file in
    *.c | *.cc | *.h | *.S) hash='#[ \t]*(!|$)' ;;
  esac
  hits=$(grep -nIE "$pattern" "$file" |
    sed -E 's/^([0-9]+):/\1\t/' |
    awk -F'\t' -v hash="$hash" '{ line = $2; sub(/^[ \t]*/, "", line)
                  if (line ~ ("^(" hash "|//|/\\*|\\*|;)")) next
                  sub(/[ \t]+(#|\/\/).*$/, "", line)
                  print $1 "\t" line }' |
    grep -E "	.*($pattern)")
  if [[ -n $hits ]]; then
    while IFS=$'\t' read -r number line; do
      echo "${file#./}:$number: $line"
    done <<<"$hits"
    found=1
  fi
done < <(find . \( -path ./.git -o -path ./build \) -prune -o -type f -print0)
if ((found)); then
  echo "A processor named outside arch/ (above): its facts belong in its folder, arch/<processor>/"
  exit 1
fi
echo "no processor named outside arch/, the presets, the docs and the packaging's lists"
