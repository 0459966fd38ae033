#!/usr/bin/env bash
# Renders the manual page as man does, for a terminal of the usual width and
# a narrow one, and for print, with every groff warning switched on: any
# warning fails.  The page is dated as the release it documents: the date
# and the version of the changelog's entry.
#   manpage_lint.sh GROFF MANPAGE CHANGELOG
set -uo pipefail
groff=$1
page=$2
changelog=$3
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"

# device and line length
for render in "utf8 80n" "utf8 40n" "ps 6.5i"; do
  read -r device length <<<"$render"
  warnings=$("$groff" -man -ww -z -T"$device" -rLL="$length" "$page" 2>&1)
  status=$?
  if [ "$status" -eq 0 ] && [ -z "$warnings" ]; then
    ok "-T$device, line length $length: no warning"
  else
    fail "-T$device, line length $length: status $status"
    echo "$warnings"
  fi
done

# The page says what a user needs, under the headings man readers look for.
for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
  if grep -qx "\.SH \"\?$heading\"\?" "$page"; then
    ok "section $heading"
  else
    fail "no section $heading"
  fi
done

# The title line: .TH SOMMA 1 <date> "somma <version>" ...; the changelog's
# entry: "somma (<version>) ..." and its trailer's RFC 5322 date.
read -r version < <(sed -n '1s/^somma (\([^)]*\)).*/\1/p' "$changelog")
released=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$changelog" | head -n 1)
released=$(LC_ALL=C date -u -d "$released" +%Y-%m-%d 2>/dev/null)
title=$(grep -m 1 '^\.TH ' "$page")
expected=".TH SOMMA 1 $released \"somma $version\" \"User Commands\""
if [ -n "$version" ] && [ -n "$released" ] && [ "$title" = "$expected" ]; then
  ok "dated as release $version, $released"
else
  fail "the title line is not the release's: $title (the changelog: $version, $released)"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
