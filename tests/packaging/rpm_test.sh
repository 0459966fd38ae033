#!/usr/bin/env bash
# Makes the RPM from the build as a distribution would take it: one
# package, for the target's architecture, that rpmlint passes with the
# project's settings (packaging/rpmlint.toml, every filter with its reason;
# any other error or warning fails); the same program and manual page as
# the Debian package of the same build, the licence and the notices as the
# RPM's licence files, every file dated at the sources' time, and a
# changelog that names every architecture the build's list makes a package
# for, and as its source the source package the release ships.  Then it installs the RPM into a scratch root with rpm itself and
# runs the program from there.
#   rpm_test.sh CPACK RPM RPMLINT BUILD_DIR SOURCE_DIR
set -uo pipefail
cpack=$1
rpm=$2
rpmlint=$3
build=$4
source_dir=$5
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

for generator in RPM DEB; do
  if env -u SOURCE_DATE_EPOCH "$cpack" -G "$generator" --config "$build/CPackConfig.cmake" \
    -B "$work/pkg" >"$work/log" 2>&1; then
    ok "cpack -G $generator"
  else
    fail "cpack -G $generator"
    cat "$work/log"
    exit 1
  fi
done
rpms=("$work"/pkg/*.rpm)
package=${rpms[0]}
arch=$("$rpm" -qp --queryformat '%{ARCH}' "$package" 2>/dev/null)
if [ "${#rpms[@]}" -eq 1 ] && [ -n "$arch" ] && [ "$arch" != noarch ] &&
  [ "$(basename "$package")" = "$("$rpm" -qp --queryformat '%{NAME}-%{VERSION}-%{RELEASE}' \
    "$package").$arch.rpm" ]; then
  ok "one package, $(basename "$package"), for $arch"
else
  fail "packages made: ${rpms[*]}"
  exit 1
fi

"$rpmlint" -c "$source_dir/packaging/rpmlint.toml" "$package" >"$work/lint" 2>&1
status=$?
if [ "$status" -eq 0 ] && ! grep -qE ': [EW]: ' "$work/lint"; then
  ok "rpmlint: no error, no warning"
else
  fail "rpmlint: status $status"
  cat "$work/lint"
fi

# field TAG EXPECTED: EXPECTED is a bash pattern
field() {
  local value
  value=$("$rpm" -qp --queryformat "%{$1}" "$package" 2>/dev/null)
  # shellcheck disable=SC2053
  if [[ $value == $2 ]]; then
    ok "tag $1: ${value%%$'\n'*}"
  else
    fail "tag $1 is '$value', expected $2"
  fi
}
field NAME somma
field LICENSE MIT
field SUMMARY '[A-Z]*'
field PACKAGER 'The somma developers <?*@?*>'
# The source package it names is the one the release ships, made from the
# build's recipe (packaging/rpm-recipe.in; source_tarball_test.sh builds
# it).
recipe=$build/packaging/somma.rpm-recipe
field SOURCERPM "$(sed -n 's/^Name: *//p' "$recipe")-$(sed -n 's/^Version: *//p' "$recipe")-$(sed -n \
  's/^Release: *//p' "$recipe").src.rpm"
# Linked statically, the program needs no other package: rpm's own
# features alone.
"$rpm" -qpR "$package" 2>/dev/null | grep -v '^rpmlib(' >"$work/requires"
if [ ! -s "$work/requires" ]; then
  ok "requires nothing but rpm's own features"
else
  fail "requires: $(tr '\n' ' ' <"$work/requires")"
fi

# The files, with their modes and owners; the folder it owns.
"$rpm" -qplv "$package" 2>/dev/null | awk '{ print $1, $3 "/" $4, $NF }' >"$work/contents"
printf '%s\n' '-rwxr-xr-x root/root /usr/bin/somma' \
  'drwxr-xr-x root/root /usr/share/licenses/somma' \
  '-rw-r--r-- root/root /usr/share/licenses/somma/LICENSE' \
  '-rw-r--r-- root/root /usr/share/licenses/somma/THIRD-PARTY-NOTICES' \
  '-rw-r--r-- root/root /usr/share/man/man1/somma.1.gz' | sort >"$work/expected"
sort -o "$work/contents" "$work/contents"
expect_same "the program, its manual page, the licence and the notices" \
  "$work/expected" "$work/contents"
printf '%s\n' /usr/share/licenses/somma/LICENSE /usr/share/licenses/somma/THIRD-PARTY-NOTICES \
  >"$work/expected"
"$rpm" -qpL "$package" 2>/dev/null | sort >"$work/licences"
expect_same "LICENSE and THIRD-PARTY-NOTICES marked as licence files" "$work/expected" \
  "$work/licences"

# Every file, and the build, dated at the sources' time.
source_time=$(source_time "$source_dir")
if [ -n "$source_time" ]; then
  others=$("$rpm" -qp --queryformat '[%{FILEMTIMES} %{FILENAMES}\n]' "$package" 2>/dev/null |
    awk -v t="$source_time" '$1 != t')
  if [ -z "$others" ]; then
    ok "every file dated $source_time, the sources' time"
  else
    fail "files not dated $source_time: $others"
  fi
  field BUILDTIME "$source_time"
fi

# The changelog: the project's, naming each architecture that
# tools/targets.cmake makes a package for.
"$rpm" -qp --changelog "$package" 2>/dev/null >"$work/changelog"
missing=""
for architecture in $(cmake -DMODE=packages -P "$source_dir/tools/targets.cmake" 2>&1 | cut -f3); do
  grep -qw -- "$architecture" "$work/changelog" || missing="$missing $architecture"
done
if grep -q '^- First release' "$work/changelog" && [ -z "$missing" ]; then
  ok "the changelog names every architecture packaged"
else
  fail "the changelog (missing:$missing):"
  cat "$work/changelog"
fi

# Installed into a scratch root by rpm, with a database of its own there
# (no dependency to check, the root being empty; the architecture is the
# target's, which may not be this machine's).
root=$work/root
if "$rpm" --root "$root" --initdb &&
  "$rpm" --root "$root" -i --nodeps --ignorearch "$package" >"$work/log" 2>&1 &&
  [ "$("$rpm" --root "$root" -q somma 2>/dev/null)" = "$(basename "$package" .rpm)" ]; then
  ok "installed into $root"
else
  fail "rpm --root $root -i"
  cat "$work/log"
  exit 1
fi
mkdir "$work/deb"
dpkg-deb -x "$work"/pkg/*.deb "$work/deb"
for path in usr/bin/somma usr/share/man/man1/somma.1.gz; do
  if cmp -s "$work/deb/$path" "$root/$path"; then
    ok "/$path as in the Debian package"
  else
    fail "/$path differs from the Debian package's"
  fi
done
for name in LICENSE THIRD-PARTY-NOTICES; do
  if cmp -s "$source_dir/$name" "$root/usr/share/licenses/somma/$name"; then
    ok "/usr/share/licenses/somma/$name, as written"
  else
    fail "/usr/share/licenses/somma/$name differs from $name"
  fi
done
check_program "installed from the RPM" "$root/usr/bin/somma" "$work"

echo "$failed failed"
[ "$failed" -eq 0 ]
