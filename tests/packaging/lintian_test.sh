#!/usr/bin/env bash
# Makes the Debian package of the build and runs lintian on it, as Debian's
# archive would: any error or warning fails.  The overrides that the
# package carries (packaging/lintian-overrides) are shown with their
# reasons, and informational tags are shown too.
#   lintian_test.sh CPACK LINTIAN BUILD_DIR
set -uo pipefail
cpack=$1
lintian=$2
build=$3
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/log" 2>&1; then
  ok "cpack -G DEB"
else
  fail "cpack -G DEB"
  cat "$work/log"
  exit 1
fi
for deb in "$work"/pkg/*.deb; do
  # lintian says on standard error that it runs as root, as CI does.
  "$lintian" --fail-on error,warning --display-info "$deb" >"$work/tags" 2>"$work/err"
  status=$?
  if [ "$status" -eq 0 ] && ! grep -q '^[EW]: ' "$work/tags"; then
    ok "lintian $(basename "$deb"): no error, no warning"
  else
    fail "lintian $(basename "$deb"): status $status"
    cat "$work/tags" "$work/err"
  fi
  # The overridden tags with their reasons, for the log: lintian exits 2
  # when it shows them, overridden or not, so this run gives no verdict.
  "$lintian" --display-info --show-overrides "$deb" 2>/dev/null
done

echo "$failed failed"
[ "$failed" -eq 0 ]
