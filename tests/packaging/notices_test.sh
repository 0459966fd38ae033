#!/usr/bin/env bash
# THIRD-PARTY-NOTICES against what the build links and where the texts come
# from: every file the program's link took from outside the project is
# named in the section for its kind of program (for Windows, every archive
# member, exactly: none missing and none left over), and, when GCC's source
# tarball is given, the licence texts are those that the installed Debian
# packages and GCC's sources hold today, as packaging/notices-texts.sh
# prints them.  LICENSE is the MIT licence of the project's team.
#   notices_test.sh SOURCE_DIR MAP linux|windows-32|windows-64 [GCC_TARBALL GCC_TOP]
set -uo pipefail
source_dir=$1
map=$2
kind=$3
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
notices=$source_dir/THIRD-PARTY-NOTICES
parts=$source_dir/packaging/linked-parts.sh

if head -n 1 "$source_dir/LICENSE" | grep -qx 'MIT License' &&
  grep -qx 'Copyright (c) 2026 The somma developers' "$source_dir/LICENSE"; then
  ok "LICENSE: the MIT licence, The somma developers"
else
  fail "LICENSE is not the MIT licence of The somma developers"
fi

if [ ! -s "$map" ]; then
  fail "no link map $map"
  exit 1
fi
# section HEADING: the indented lines under HEADING, up to the next heading
# (a line underlined with dashes or equals signs).
section() {
  awk -v h="$1" 'index($0, h) == 1 { on = 1; underline = 1; next }
    on && underline { underline = 0; next }
    on && /^(-+|=+)$/ { exit }
    on && have { print prev }
    on { prev = $0; have = 1 }' "$notices" | grep '^    ' | sed 's/^    //'
}
case $kind in
  linux)
    section 'Linux programs' | awk '{ print $1 }' | LC_ALL=C sort -u >"$work/named"
    "$parts" "$map" files >"$work/linked"
    missing=$(LC_ALL=C comm -23 "$work/linked" "$work/named")
    if [ -z "$missing" ]; then
      ok "every file the link took is named: $(tr '\n' ' ' <"$work/linked")"
    else
      fail "linked but not named under 'Linux programs': $missing"
    fi
    ;;
  windows-*)
    heading="Windows program (somma.exe, ${kind#windows-}-bit)"
    section "$heading" | LC_ALL=C sort -u >"$work/named"
    "$parts" "$map" members >"$work/linked"
    if cmp -s "$work/named" "$work/linked"; then
      ok "every archive member the link took is named, and no other: $(wc -l <"$work/linked")"
    else
      fail "the Windows members named differ from the link's (< named, > linked):"
      diff "$work/named" "$work/linked"
      echo "  (a change of the link: list under '$heading' what"
      echo "  packaging/linked-parts.sh $map members prints, by origin)"
    fi
    ;;
esac

if [ $# -ge 5 ]; then
  "$source_dir/packaging/notices-texts.sh" "$4" "$5" >"$work/texts"
  sed -n '/^LICENCE TEXTS$/,$p' "$notices" | tail -n +3 >"$work/file-texts"
  if cmp -s "$work/texts" "$work/file-texts"; then
    ok "the licence texts are the packages' and the sources' own"
  else
    fail "the licence texts differ from what packaging/notices-texts.sh prints:"
    diff "$work/file-texts" "$work/texts" | head -n 40
  fi
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
