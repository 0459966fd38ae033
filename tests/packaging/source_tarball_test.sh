#!/usr/bin/env bash
# The source tarball as a distribution or a user meets it
# (tools/source-tarball): made again from a clone in another folder, the
# same bytes; exactly the files the commit tracks under somma-<version>/,
# sorted, owned by 0, each dated at the commit's time, with no time in the
# gzip header; unpacked where there is no repository and no git command,
# ./run builds the program and sums ten numbers, and the build takes its
# version and time stamps from the tarball (its Debian package is dated at
# the commit's time), and its source RPM builds the RPM again.  No build
# target makes CMake's own source package.
# Sources that are no repository (an unpacked tarball) make no tarball: the
# test is skipped there.
#   source_tarball_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd -P)
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" != "$source_dir" ]; then
  echo "skipped: $source_dir is no git repository, and the tarball is made from one"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
version=$(sed -n 's/^set(SOMMA_VERSION \(.*\))$/\1/p' "$source_dir/packaging/CMakeLists.txt")
top=somma-$version
commit_time=$(git -C "$source_dir" log -1 --format=%ct)

mkdir "$work/one" "$work/two"
if tarball=$("$source_dir/tools/source-tarball" "$work/one" 2>"$work/log") &&
  [ "$tarball" = "$work/one/$top.tar.gz" ]; then
  ok "tools/source-tarball made $top.tar.gz"
else
  fail "tools/source-tarball"
  cat "$work/log"
  exit 1
fi
if git clone -q --no-local "$source_dir" "$work/clone/deeper" 2>"$work/log" &&
  git -C "$work/clone/deeper" checkout -q "$(git -C "$source_dir" rev-parse HEAD)" &&
  "$work/clone/deeper/tools/source-tarball" "$work/two" >/dev/null 2>&1 &&
  cmp -s "$tarball" "$work/two/$top.tar.gz"; then
  ok "made again from a clone in another folder: the same bytes"
else
  fail "the tarball from a clone differs"
  cat "$work/log"
fi

tar -tzf "$tarball" >"$work/entries"
if sort -c "$work/entries" 2>/dev/null; then
  ok "entries sorted"
else
  fail "entries not sorted: $(sort -c "$work/entries" 2>&1)"
fi
grep -v '/$' "$work/entries" >"$work/files"
git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | sort >"$work/tracked"
expect_same "exactly the files the commit tracks, under $top/" "$work/tracked" "$work/files"
if grep -qE "^$top/(build|dist)/|\.(tar\.gz|tar\.Z|tgz|zip|deb|rpm)$" "$work/entries"; then
  fail "a build, a release or an archive in the tarball"
else
  ok "no build/, no dist/, no archive"
fi
stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
others=$(TZ=UTC tar --numeric-owner --full-time -tvzf "$tarball" |
  awk -v s="$stamp" '$2 != "0/0" || $4 " " $5 != s')
if [ -z "$others" ]; then
  ok "every entry owned by 0/0 and dated $stamp, the commit's time"
else
  fail "entries of another owner or time:"
  echo "$others" | head -n 5
fi
if [ "$(od -An -tx1 -j4 -N4 "$tarball" | tr -d ' ')" = 00000000 ]; then
  ok "no time stamp in the gzip header"
else
  fail "the gzip header holds a time stamp"
fi

mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
sources=$work/unpacked/$top
if [ "$(head -n 1 "$sources/packaging/source-date")" = "$commit_time" ]; then
  ok "packaging/source-date holds the commit's time"
else
  fail "packaging/source-date holds: $(head -n 1 "$sources/packaging/source-date")"
fi
# No git: a command of that name that only fails, first on the path.
mkdir "$work/bin"
printf '#!/bin/sh\necho "git: not here" >&2\nexit 127\n' >"$work/bin/git"
chmod +x "$work/bin/git"
printf '%s\n' 1 2 3 4 5 6 7 8 9 10 '' |
  (cd / && env -u SOURCE_DATE_EPOCH PATH="$work/bin:$PATH" "$sources/run") >"$work/out" 2>"$work/err"
status=$?
write_run_output 55 >"$work/expected"
expect_status "./run of the unpacked sources" 0 "$status"
expect_same "./run of the unpacked sources sums ten numbers" "$work/expected" "$work/out"
[ "$status" -eq 0 ] || cat "$sources/build/program/build.log"

if env -u SOURCE_DATE_EPOCH PATH="$work/bin:$PATH" \
  cpack -G DEB --config "$sources/build/program/CPackConfig.cmake" -B "$work/pkg" >"$work/log" 2>&1 &&
  [ -f "$work/pkg/somma_${version}_$(dpkg --print-architecture).deb" ]; then
  ok "its Debian package, somma_${version}_$(dpkg --print-architecture).deb"
  stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M')
  others=$(TZ=UTC dpkg-deb --contents "$work"/pkg/*.deb | awk -v s="$stamp" '$4 " " $5 != s')
  if [ -z "$others" ]; then
    ok "the package's entries dated $stamp, the tarball's time"
  else
    fail "package entries not dated $stamp:"
    echo "$others" | head -n 5
  fi
else
  fail "cpack in the unpacked sources' build"
  cat "$work/log"
fi
# The source RPM, of the tarball and the recipe that the unpacked build
# wrote (packaging/source-rpm.sh, as the release makes it): the name that
# every RPM gives as its source, the two files, the tarball as it is, and
# an RPM built again from it whose files are what the unpacked build
# installs, its program that build's, byte for byte.
recipe=$sources/build/program/packaging/somma.rpm-recipe
release=$(sed -n 's/^Release: *//p' "$recipe")
mkdir "$work/srpm"
if srpm=$(SOURCE_DATE_EPOCH=$commit_time "$source_dir/packaging/source-rpm.sh" "$recipe" "$tarball" \
  "$work/srpm" 2>"$work/log") && [ "$srpm" = "$work/srpm/$top-$release.src.rpm" ]; then
  ok "packaging/source-rpm.sh made $top-$release.src.rpm"
  rpm -qpl "$srpm" 2>/dev/null >"$work/srpm-files"
  printf '%s\n' "$top.tar.gz" somma.rpm-recipe >"$work/expected"
  expect_same "the source RPM holds the tarball and the recipe" "$work/expected" "$work/srpm-files"
  mkdir "$work/srpm-unpacked"
  (cd "$work/srpm-unpacked" && rpm2cpio "$srpm" | cpio -idm --quiet)
  expect_same "its tarball, the one released" "$tarball" "$work/srpm-unpacked/$top.tar.gz"
  if SOURCE_DATE_EPOCH=$commit_time rpmbuild --rebuild --nodeps --define "_topdir $work/rpmbuild" \
    "$srpm" >"$work/log" 2>&1; then
    ok "rpmbuild --rebuild"
    rebuilt=$(find "$work/rpmbuild/RPMS" -name "$top-$release.*.rpm")
    if [ "$(rpm -qp --queryformat '%{SOURCERPM}' "$rebuilt" 2>/dev/null)" = "$(basename "$srpm")" ]; then
      ok "the RPM built again names $(basename "$srpm")"
    else
      fail "the RPM built again ($rebuilt) names another source"
    fi
    rpm -qpl "$rebuilt" 2>/dev/null >"$work/rebuilt-files"
    printf '%s\n' /usr/bin/somma /usr/share/licenses/somma /usr/share/licenses/somma/LICENSE \
      /usr/share/licenses/somma/THIRD-PARTY-NOTICES /usr/share/man/man1/somma.1.gz >"$work/expected"
    expect_same "its files, the RPM's" "$work/expected" "$work/rebuilt-files"
    mkdir "$work/rebuilt"
    (cd "$work/rebuilt" && rpm2cpio "$rebuilt" | cpio -idm --quiet)
    expect_same "its program, the unpacked build's" "$sources/build/program/bin/somma" \
      "$work/rebuilt/usr/bin/somma"
  else
    fail "rpmbuild --rebuild $(basename "$srpm")"
    tail -n 30 "$work/log"
  fi
else
  fail "packaging/source-rpm.sh"
  cat "$work/log"
fi

if ninja -C "$sources/build/program" -t targets all 2>/dev/null | grep -q '^package_source:'; then
  fail "a package_source target exists"
else
  ok "no package_source target"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
