#!/usr/bin/env bash
# Renders the manual page as man does, for a terminal of the usual width and
# a narrow one, and for print, with every groff warning switched on: any
# warning fails.
#   manpage_lint.sh GROFF MANPAGE
set -uo pipefail
groff=$1
page=$2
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

echo "$failed failed"
[ "$failed" -eq 0 ]
