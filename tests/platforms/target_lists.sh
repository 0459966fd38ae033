#!/usr/bin/env bash
# The documents' lists of targets and packages are the presets' (tools/
# targets.cmake -DMODE=packages): the table of targets in docs/building.md
# (one row for each preset that makes a package), the Debian architectures
# that docs/building.md and the README name (its platform line and its
# list of packages, and RPM's names in its list of RPMs), and the cross
# suites that docs/testing.md names.  A
# target added to the presets and not to a list, or one that a list keeps
# after it is gone, fails here.
#   target_lists.sh SOURCE_DIR CMAKE
set -uo pipefail
source_dir=$1
cmake=$2
cd "$source_dir" || exit 1
failed=0

targets=$("$cmake" -DMODE=packages -P tools/targets.cmake 2>&1) || {
  echo "$targets"
  exit 1
}
suites=$("$cmake" -P tools/targets.cmake 2>&1) || {
  echo "$suites"
  exit 1
}
presets=$(cut -f1 <<<"$targets" | sort -u)
architectures=$(awk -F'\t' '$2 == "linux" { print $3 }' <<<"$targets" | sort -u)
# The Linux suites with a toolchain file: the package rows of Linux whose
# preset is a suite built in the background.
cross=$(join -t $'\t' <(awk -F'\t' '$2 == "linux" { print $1 }' <<<"$targets" | sort) \
  <(awk -F'\t' '$2 == 1 { print $1 }' <<<"$suites" | sort) | sort -u)

# same WHAT EXPECTED FOUND: the two sets of words are the same.
same() {
  local what=$1 expected found
  expected=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort -u)
  found=$(tr ' ' '\n' <<<"$3" | sed '/^$/d' | sort -u)
  if [[ $expected != "$found" ]]; then
    echo "$what: the presets give [$(paste -sd' ' <<<"$expected")]," \
      "it names [$(paste -sd' ' <<<"$found")]"
    failed=1
  fi
}
# The words in backquotes of a text.
quoted() { grep -o '`[^`]*`' | tr -d '`'; }
# The paragraph of FILE that holds TEXT, as one line.
paragraph() { awk -v RS= -v text="$2" 'index($0, text) { gsub(/\n/, " "); print }' "$1"; }

# The table's second column: each row's first preset.
table=$(awk -F'|' '/^\| Target \| Preset \|/ { on = 1; next }
                   on && /^\|---/ { next }
                   on && /^\|/ { print $3; next }
                   on { exit }' docs/building.md | sed -E 's/^ *`([^`]*)`.*/\1/')
same "docs/building.md, the table of targets" "$presets" "$table"

same "docs/building.md, the Debian packages" "$architectures" \
  "$(paragraph docs/building.md 'Debian packages are made for' |
    sed -E 's/.*Debian packages are made for([^)]*)\).*/\1/' | quoted)"

same "docs/testing.md, the cross suites" "$cross" \
  "$(grep -o 'ctest --preset [a-z0-9_-]*|[a-z0-9_|-]*' docs/testing.md | head -1 |
    sed 's/ctest --preset //' | tr '|' '\n')"

same "README.md, the platform line" "$architectures" \
  "$(paragraph README.md 'It runs on Linux (' | sed -E 's/.*It runs on Linux \(([^)]*)\).*/\1/' |
    quoted)"

same "README.md, the packages" "$architectures" \
  "$(paragraph README.md 'from the package for your architecture' |
    sed -E 's/.*from the package for your architecture \(([^;]*);.*/\1/' | quoted)"

rpms=$("$cmake" -DMODE=rpm -P tools/targets.cmake 2>&1) || {
  echo "$rpms"
  exit 1
}
same "README.md, the RPMs" "$(cut -f2 <<<"$rpms")" \
  "$(paragraph README.md 'from the `.rpm` for your' |
    sed -E 's/.*from the `\.rpm` for your architecture \(([^)]*)\).*/\1/' | quoted)"

if ((failed)); then
  exit 1
fi
echo "the documents list every target that the presets give, and no other"
