#!/usr/bin/env bash
# The recipe for a processor's folder ("Adding a processor" in
# docs/building.md) names every file a folder holds or may hold, as the
# list at the top of arch/arch.cmake does: the two lists are the same, the
# sources that arch/arch.cmake builds are in them, every file of every
# folder is, and every folder has its table of fault rules in tests/arch/.
# Its rows name every fact that arch/platforms.cmake reads from a folder.
#   folder_recipe.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
failed=0

# The first column of the recipe's table: each backquoted name.
recipe=$(awk '/^## Adding a processor/ { on = 1; next }
              on && /^## / { exit }
              on && /^\| `/ { split($0, cells, "|"); print cells[2] }' docs/building.md |
  grep -o '`[^`]*`' | tr -d '`' | sort -u)
# The list at the top of arch/arch.cmake: the first word of its lines.
listed=$(awk '/^#   [A-Za-z_]+\.[A-Za-z]+ / { print $2 } !/^#/ { exit }' arch/arch.cmake | sort -u)
if [[ -z $recipe || -z $listed ]]; then
  echo "no list found: docs/building.md [$recipe], arch/arch.cmake [$listed]"
  exit 1
fi
if [[ $recipe != "$listed" ]]; then
  echo "the recipe names [$(paste -sd' ' <<<"$recipe")], arch/arch.cmake" \
    "[$(paste -sd' ' <<<"$listed")]"
  failed=1
fi
# What arch/arch.cmake builds or reads from the folder: the names on its
# lines of code, its comments aside.
built=$(sed -E 's/(^|[[:space:]])#.*//' arch/arch.cmake | grep -oE '\b[a-z_]+\.(S|cmake)\b' |
  grep -v '^platforms\.cmake$' | sort -u)
for file in $built; do
  if ! grep -qx "$file" <<<"$recipe"; then
    echo "arch/arch.cmake uses $file, which the recipe does not name"
    failed=1
  fi
done
# The recipe's rows name every fact that arch/platforms.cmake reads from a
# row, and nothing else: the keywords that its somma_platform and
# somma_windows parse, beside the values that it gives BACKTRACE; and the
# settings that the folder states beside its rows, which it reads anew for
# each folder.
row_text=$(awk '/^## Adding a processor/ { on = 1; next } on && /^## / { exit } on' docs/building.md)
for row in somma_platform somma_windows; do
  parsed=$(awk -v row="$row" '$0 ~ "^function\\(" row " " { on = 1; next }
                              on && /^endfunction/ { exit }
                              on { print }' arch/platforms.cmake |
    tr '\n' ' ' | grep -o 'cmake_parse_arguments([^)]*)' | grep -o '"[^"]*"' | tr -d '"' |
    tr ';' '\n' | sed '/^$/d' | sort -u)
  values=$(sed -nE 's/^#[[:space:]]+BACKTRACE ([A-Z]+)[[:space:]].*/\1/p' arch/platforms.cmake | sort -u)
  named=$(grep -o "\`$row([^\`]*)\`" <<<"$row_text" | sed 's/([^ ]*//' | grep -oE '\b[A-Z][A-Z_]+\b' |
    sort -u)
  if [[ -z $parsed || -z $named ]]; then
    echo "no $row found: arch/platforms.cmake [$parsed], the recipe [$named]"
    failed=1
    continue
  fi
  expected=$(sort -u <<<"$parsed"$'\n'"$([[ $row == somma_platform ]] && echo "$values")" | sed '/^$/d')
  if [[ $named != "$expected" ]]; then
    echo "the recipe's $row names [$(paste -sd' ' <<<"$named")], arch/platforms.cmake reads" \
      "[$(paste -sd' ' <<<"$expected")]"
    failed=1
  fi
done
settings=$(awk '/^function\(somma_read_folder / { on = 1; next } on && /^endfunction/ { exit }
                on && /set\(SOMMA_[A-Z_]+ ""\)/ { sub(/.*set\(/, ""); sub(/ .*/, ""); print }' \
  arch/platforms.cmake | sort -u)
# The settings that the recipe's processor.cmake names.
stated=$(grep '^| `processor.cmake`' <<<"$row_text" | grep -oE '`SOMMA_[A-Z_]+`' | tr -d '`' | sort -u)
if [[ -z $settings || $settings != "$stated" ]]; then
  echo "the recipe's processor.cmake states [$(paste -sd' ' <<<"$stated")]," \
    "arch/platforms.cmake reads [$(paste -sd' ' <<<"$settings")]"
  failed=1
fi
for dir in arch/*/; do
  folder=$(basename "$dir")
  [[ $folder == generic ]] && continue
  for file in "$dir"*; do
    if ! grep -qx "$(basename "$file")" <<<"$recipe"; then
      echo "$file: a file the recipe does not name"
      failed=1
    fi
  done
  if [[ ! -f tests/arch/$folder/fault_rules_test.cc ]]; then
    echo "arch/$folder: no table of its fault rules, tests/arch/$folder/fault_rules_test.cc"
    failed=1
  fi
done
if ((failed)); then
  exit 1
fi
echo "the recipe names every file of arch/arch.cmake's list and of every folder, and every fact" \
  "of a folder's rows"
