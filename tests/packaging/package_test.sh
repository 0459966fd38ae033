#!/usr/bin/env bash
# Makes the Debian package from the build, reads its control fields and its
# file list, unpacks it into a temporary directory and runs the program from
# there.
#   package_test.sh CPACK DPKG_DEB READELF BUILD_DIR MANPAGE
set -uo pipefail
cpack=$1
dpkg_deb=$2
readelf=$3
build=$4
page=$5
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Made afresh in the temporary directory, so it is the package of this build.
if "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/log" 2>&1; then
  ok "cpack -G DEB"
else
  fail "cpack -G DEB"
  cat "$work/log"
  exit 1
fi
# The target's architecture (SOMMA_DEBIAN_ARCHITECTURE, set by a cross
# build), else the machine's.
arch=${SOMMA_DEBIAN_ARCHITECTURE:-$(dpkg --print-architecture)}
debs=("$work"/pkg/*.deb)
deb=${debs[0]}
if [ "${#debs[@]}" -eq 1 ] && [[ $(basename "$deb") == somma_*_"$arch".deb ]]; then
  ok "one package, $(basename "$deb")"
else
  fail "packages made: ${debs[*]}"
  exit 1
fi

# field NAME EXPECTED: EXPECTED is a bash pattern
field() {
  local value
  value=$("$dpkg_deb" --field "$deb" "$1")
  # shellcheck disable=SC2053
  if [[ $value == $2 ]]; then
    ok "field $1: ${value%%$'\n'*}"
  else
    fail "field $1 is '$value', expected $2"
  fi
}
field Package somma
field Architecture "$arch"
field Version '[0-9]*'
field Maintainer '?* <?*@?*>'
field Description 'asks for ten integers'*$'\n'' '?*
# Linked statically, the program needs no other package.
field Depends ''
field Pre-Depends ''

# The files, with their modes and owners; directories aside.
"$dpkg_deb" --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $NF }' >"$work/contents"
printf '%s\n' '-rwxr-xr-x root/root ./usr/bin/somma' \
  '-rw-r--r-- root/root ./usr/share/man/man1/somma.1' >"$work/expected"
expect_same "the program and the manual page, nothing else" "$work/expected" "$work/contents"

"$dpkg_deb" -x "$deb" "$work/root"
program=$work/root/usr/bin/somma
# A static program: no interpreter to load it, no shared library to find.
if "$readelf" --program-headers "$program" | grep -q INTERP ||
  "$readelf" --dynamic "$program" | grep -q NEEDED; then
  fail "the packaged program is linked dynamically"
  "$readelf" --program-headers --dynamic "$program"
else
  ok "the packaged program is static"
fi
check_program unpacked "$program" "$work"
if cmp -s "$page" "$work/root/usr/share/man/man1/somma.1"; then
  ok "usr/share/man/man1/somma.1, as written"
else
  fail "usr/share/man/man1/somma.1 differs"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
