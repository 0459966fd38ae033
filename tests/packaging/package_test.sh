#!/usr/bin/env bash
# Makes the Debian package from the build, reads its control fields and its
# file list, unpacks it into a temporary directory and runs the program from
# there; checks the documentation it carries against the sources it was made
# from.
#   package_test.sh CPACK DPKG_DEB READELF BUILD_DIR SOURCE_DIR
set -uo pipefail
cpack=$1
dpkg_deb=$2
readelf=$3
build=$4
source_dir=$5
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Made afresh in the temporary directory, so it is the package of this build.
# The caller gives no SOURCE_DATE_EPOCH: the package takes the commit's time.
if env -u SOURCE_DATE_EPOCH "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" \
  >"$work/log" 2>&1; then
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
# The team, at an address that is no example's (example.com, .example).
field Maintainer 'The somma developers <?*@?*>'
maintainer=$("$dpkg_deb" --field "$deb" Maintainer)
if [[ $maintainer == *example* ]]; then
  fail "Maintainer at an example domain: $maintainer"
fi
field Description 'asks for ten integers'*$'\n'' '?*
# Linked statically, the program needs no other package.
field Depends ''
field Pre-Depends ''

# The files, with their modes and owners; directories aside.
"$dpkg_deb" --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $NF }' >"$work/contents"
printf '%s\n' '-rwxr-xr-x root/root ./usr/bin/somma' \
  '-rw-r--r-- root/root ./usr/share/doc/somma/changelog.gz' \
  '-rw-r--r-- root/root ./usr/share/doc/somma/copyright' \
  '-rw-r--r-- root/root ./usr/share/lintian/overrides/somma' \
  '-rw-r--r-- root/root ./usr/share/man/man1/somma.1.gz' | LC_ALL=C sort >"$work/expected"
LC_ALL=C sort "$work/contents" -o "$work/contents"
expect_same "the program, its manual page, copyright, changelog and lintian overrides" \
  "$work/expected" "$work/contents"

# What docs/building.md tells a reader the package holds: its list of the
# files, and, for the machine's own package, the Installed-Size it shows.
grep '^    \./usr/' "$source_dir/docs/building.md" | sed 's/^    //' | LC_ALL=C sort \
  >"$work/documented"
awk '{ print $3 }' "$work/contents" | LC_ALL=C sort >"$work/packaged"
expect_same "docs/building.md lists the package's files" "$work/packaged" "$work/documented"
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
  documented=$(sed -n 's/^    Installed-Size: //p' "$source_dir/docs/building.md")
  field Installed-Size "$documented"
fi
# The README names the program, the manual page and the copyright file by
# their paths.
for path in /usr/bin/somma /usr/share/man/man1/somma.1.gz /usr/share/doc/somma/copyright; do
  if grep -qF "\`$path\`" "$source_dir/README.md"; then
    ok "README.md names $path"
  else
    fail "README.md does not name $path"
  fi
done

# Every entry carries the time of the sources' last commit (a source
# tarball's time).
commit_time=$(source_time "$source_dir")
if [ -n "$commit_time" ]; then
  stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M')
  others=$("$dpkg_deb" --contents "$deb" | awk -v s="$stamp" '$4 " " $5 != s')
  if [ -z "$others" ]; then
    ok "every entry dated $stamp, the last commit"
  else
    fail "entries not dated $stamp, the last commit:"
    echo "$others"
  fi
fi

"$dpkg_deb" -x "$deb" "$work/root"
# Installed-Size as dpkg counts it: each file's size in KiB rounded up, and
# one for each directory.
kib=$(cd "$work/root" && find . -mindepth 1 -printf '%y %s\n' |
  awk '$1 == "f" { k += int(($2 + 1023) / 1024) } $1 != "f" { k += 1 } END { print k }')
field Installed-Size "$kib"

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

doc=$work/root/usr/share/doc/somma
# gunzip_same NAME SOURCE PACKED: PACKED is SOURCE, gzipped without a name
# or time stamp.
gunzip_same() {
  if gzip -dc "$3" >"$work/unpacked" 2>/dev/null && cmp -s "$2" "$work/unpacked"; then
    ok "$1, as written"
  else
    fail "$1 differs from $2"
  fi
  if [ "$(od -An -tx1 -j4 -N4 "$3" | tr -d ' ')" = 00000000 ]; then
    ok "$1: no time stamp in its gzip header"
  else
    fail "$1: its gzip header holds a time stamp"
  fi
}
gunzip_same "the manual page" "$source_dir/packaging/somma.1" \
  "$work/root/usr/share/man/man1/somma.1.gz"
gunzip_same "the changelog" "$build/packaging/doc/changelog" "$doc/changelog.gz"
# The changelog names each architecture that the build's list of targets
# makes a package for (tools/targets.cmake), and no other.
cmake -DMODE=packages -P "$source_dir/tools/targets.cmake" 2>&1 | cut -f3 | sort >"$work/made"
if [ -s "$work/made" ]; then
  ok "tools/targets.cmake lists $(wc -l <"$work/made") packages"
else
  fail "tools/targets.cmake lists no package"
fi
# Its lists: "... for each of a, b and c." and "... Windows build: d and e."
gzip -dc "$doc/changelog.gz" | tr -s ' \n' '  ' |
  sed -n 's/.*for each of \([^.]*\)\..*Windows build: \([^.]*\)\..*/\1, \2/p' |
  sed 's/ and /, /g; s/, /\n/g' | sort >"$work/named"
expect_same "the changelog names the architectures of tools/targets.cmake's packages" \
  "$work/made" "$work/named"

# The copyright file: Debian's machine-readable form, the project's MIT
# licence, and a paragraph for each library linked into the program.
if head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'; then
  ok "copyright: machine-readable format"
else
  fail "copyright: first line $(head -n 1 "$doc/copyright")"
fi
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /' \
  >"$work/license-field"
awk '/^License: Expat$/ { on = 1; next } on && /^$/ { exit } on' "$doc/copyright" \
  >"$work/expat-field"
if grep -qxF 'Files: *' "$doc/copyright" &&
  grep -qxF 'Copyright: 2026 The somma developers' "$doc/copyright" &&
  cmp -s "$work/license-field" "$work/expat-field"; then
  ok "copyright: the project's own licence, LICENSE's text"
else
  fail "copyright: no Files: * paragraph with LICENSE's text"
fi
for files in 'Files: musl/*' 'Files: gcc/libbacktrace/*' 'Files: gcc/libgcc/*'; do
  if grep -q "^$files" "$doc/copyright"; then
    ok "copyright: $files"
  else
    fail "copyright: no paragraph $files"
  fi
done
# Every licence a paragraph names has its text, in the paragraph or alone.
awk -v RS= '{ n = split($0, l, "\n")
  for (i = 1; i <= n; i++) if (l[i] ~ /^License: /) {
    name = substr(l[i], 10); used[name] = 1
    if (i < n && l[i + 1] ~ /^ /) text[name] = 1 } }
  END { for (name in used) if (!(name in text)) print name }' "$doc/copyright" >"$work/untexted"
if [ ! -s "$work/untexted" ]; then
  ok "copyright: every licence named has its text"
else
  fail "copyright: licences without a text: $(tr '\n' ' ' <"$work/untexted")"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
