#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs what landed there: the
# program in bin/, the manual page in share/man/man1/.
#   install_test.sh CMAKE BUILD_DIR MANPAGE
set -uo pipefail
cmake=$1
build=$2
page=$3
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if "$cmake" --install "$build" --prefix "$work/prefix" >"$work/log" 2>&1; then
  ok "cmake --install into $work/prefix"
else
  fail "cmake --install"
  cat "$work/log"
  exit 1
fi

program=$work/prefix/bin/somma
if [ -f "$program" ] && [ -x "$program" ]; then
  ok "bin/somma, executable"
  check_program installed "$program" "$work"
else
  fail "no executable bin/somma"
fi
if cmp -s "$page" "$work/prefix/share/man/man1/somma.1"; then
  ok "share/man/man1/somma.1, as written"
else
  fail "share/man/man1/somma.1 missing or different"
fi
# Nothing else is installed.
extra=$(cd "$work/prefix" && find . -type f ! -path ./bin/somma ! -path ./share/man/man1/somma.1)
if [ -z "$extra" ]; then
  ok "no other file installed"
else
  fail "other files installed: $extra"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
