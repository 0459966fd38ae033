#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs what landed there: the
# program in bin/, the manual page in share/man/man1/, the copyright and
# changelog in share/doc/somma/, and nothing else (lintian's overrides
# belong to the Debian package alone).  Then the uninstall target, as the
# README tells a user, leaves no file under the prefix, and no folder of
# somma's own.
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
if gzip -dc "$work/prefix/share/man/man1/somma.1.gz" 2>/dev/null | cmp -s "$page" -; then
  ok "share/man/man1/somma.1.gz, as written"
else
  fail "share/man/man1/somma.1.gz missing or different"
fi
for doc in copyright changelog.gz; do
  if [ -s "$work/prefix/share/doc/somma/$doc" ]; then
    ok "share/doc/somma/$doc"
  else
    fail "no share/doc/somma/$doc"
  fi
done
# Nothing else is installed.
extra=$(cd "$work/prefix" && find . -type f ! -path ./bin/somma ! -path ./share/man/man1/somma.1.gz \
  ! -path ./share/doc/somma/copyright ! -path ./share/doc/somma/changelog.gz)
if [ -z "$extra" ]; then
  ok "no other file installed"
else
  fail "other files installed: $extra"
fi

# The README's way back: the uninstall target removes what the install put
# in place.
if "$cmake" --build "$build" --target uninstall >"$work/log" 2>&1; then
  ok "cmake --build $build --target uninstall"
else
  fail "the uninstall target"
  cat "$work/log"
fi
left=$(cd "$work/prefix" && find . ! -type d)
if [ -z "$left" ]; then
  ok "uninstalled: no file left under the prefix"
else
  fail "uninstalled, still there: $left"
fi
if [ ! -e "$work/prefix/share/doc/somma" ]; then
  ok "uninstalled: no share/doc/somma/"
else
  fail "uninstalled: share/doc/somma/ is still there"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
