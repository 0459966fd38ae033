#!/usr/bin/env bash
# The Windows download as a user meets it: cpack in the Windows build makes
# the zip and nothing else; it holds, in one top folder of the zip's own
# name, the program as the build ships it, the read-me, the licence and the
# notices, as Windows text; unpacked into an empty folder, it makes that one
# folder alone, and somma.exe runs from there under Wine, with a prefix of its
# own made for this run (no earlier run's state), and sums ten numbers and
# reports a malformed one at main's source line.
#   windows_zip_test.sh CPACK WINE WINDOWS_BUILD_DIR SOURCE_DIR PLATFORM DIGITS
# PLATFORM names the zip (win32, win64); DIGITS is the report's address width.
set -uo pipefail
cpack=$1
wine=$2
build=$(cd "$3" && pwd)
source_dir=$(cd "$4" && pwd)
platform=$5
digits=$6
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wineserver=$(dirname "$(readlink -f "$(command -v "$wine")")")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
trap '"$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT

if (cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/log" 2>&1; then
  ok "cpack"
else
  fail "cpack"
  cat "$work/log"
  exit 1
fi
made=$(cd "$work/pkg" && find . -maxdepth 1 -type f | sed 's|^\./||' | sort)
zip=$work/pkg/somma-$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' \
  "$build/CPackConfig.cmake")-$platform.zip
if [ "$made" = "$(basename "$zip")" ]; then
  ok "one package, $made, and no .deb"
else
  fail "packages made: $made"
  exit 1
fi

top=$(basename "$zip" .zip)
unzip -Z1 "$zip" | LC_ALL=C sort >"$work/entries"
printf '%s\n' LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt somma.exe | sed "s|^|$top/|" |
  LC_ALL=C sort >"$work/expected"
expect_same "$top/ holding somma.exe, README.txt, LICENSE.txt, THIRD-PARTY-NOTICES.txt, nothing else" \
  "$work/expected" "$work/entries"
sed "s|^$top/||" "$work/entries" >"$work/names"

# What the README and docs/building.md tell a reader the zip holds.
for doc in README.md docs/building.md; do
  while IFS= read -r name; do
    if grep -qF "\`$name\`" "$source_dir/$doc"; then
      ok "$doc names $name"
    else
      fail "$doc does not name $name"
    fi
  done <"$work/names"
done

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
if [ "$(ls -A "$work/unpacked")" = "$top" ]; then
  ok "unpacked, the one folder $top"
else
  fail "unpacked, the zip makes: $(find "$work/unpacked" -mindepth 1 -maxdepth 1 -printf '%f ')"
fi
folder=$work/unpacked/$top
# The read-me's commands change to the folder that unpacking makes.
if grep -qF "\\$top" "$folder/README.txt"; then
  ok "README.txt names the folder $top"
else
  fail "README.txt does not name the folder $top"
fi
if cmp -s "$build/program/somma.exe" "$folder/somma.exe"; then
  ok "somma.exe as the build ships it"
else
  fail "somma.exe differs from $build/program/somma.exe"
fi
# crlf_same NAME SOURCE FILE: FILE is SOURCE with CR LF line ends, every one
# (and the read-me's folder the zip's own).
crlf_same() {
  sed -e "s/somma-[0-9.]*-win32/$top/g" -e 's/$/\r/' "$2" >"$work/crlf"
  expect_same "$1: $(basename "$2") with CR LF line ends" "$work/crlf" "$3"
}
crlf_same README.txt "$source_dir/packaging/windows/README.txt" "$folder/README.txt"
crlf_same LICENSE.txt "$source_dir/LICENSE" "$folder/LICENSE.txt"
crlf_same THIRD-PARTY-NOTICES.txt "$source_dir/THIRD-PARTY-NOTICES" \
  "$folder/THIRD-PARTY-NOTICES.txt"
# The read-me says what a Windows user needs: both shells and their status
# variables, the keys at the console.
# shellcheck disable=SC2016 # the variable's name, as PowerShell writes it
for phrase in cmd.exe PowerShell '%ERRORLEVEL%' '$LASTEXITCODE' 'Ctrl-Z then Enter' Ctrl-C; do
  if grep -qF -- "$phrase" "$folder/README.txt"; then
    ok "README.txt: $phrase"
  else
    fail "README.txt says nothing of $phrase"
  fi
done

# A fresh prefix, made by one server started here, detached from the test's
# output, so that no later wine leaves a server holding the output open.
# The prefix's first start (wineboot) makes it, once, before the runs.
mkdir "$WINEPREFIX"
setsid "$wineserver" -p </dev/null >/dev/null 2>&1
setsid "$wine" wineboot </dev/null >/dev/null 2>&1
cd "$folder" || exit 1
# The runs start the program from the folder it was unpacked into.
export SOMMA_RUNNER=$wine
check_program "unzipped somma.exe" ./somma.exe "$work"
# The report's addresses have the width of the program's pointers.
first=$(echo abc | "$wine" ./somma.exe | sed -n 2p | tr -d '\r')
if [[ $first =~ ^Runtime\ error\ 106\ at\ \$[0-9A-F]{$digits}$ ]]; then
  ok "the report's addresses have $digits digits: $first"
else
  fail "the report's first line is not of $digits-digit addresses: $first"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
