#!/usr/bin/env bash
# Two builds of the same sources, in two folders of different names and
# depths, one after the other, from copies whose files carry different
# times: the programs, the Debian packages and the RPMs are the same, byte
# for byte, and the report still names main.cc.  With a Windows build's toolchain
# named, the Windows program and its zip too.  Each build is the program
# alone (the program preset, and the Windows build without its tests).
#   reproducible_test.sh SOURCE_DIR CPACK [windows]
set -uo pipefail
source_dir=$1
cpack=$2
windows=${3:-}
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
# The second build packs on another kind of file system where there is one
# (tmpfs): CPack's packages take things from the folder they pack in.
other_fs=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  other_fs=$(mktemp -d -p /dev/shm)
fi
trap 'rm -rf "$work" "$other_fs"' EXIT
# Each copy is a repository of its own whose one commit holds the sources
# as they are, committed at the time of the sources' last commit: what the
# build takes its time stamps from (no SOURCE_DATE_EPOCH given) is the same
# in both, as in two clones of one commit.  Sources that are no repository
# (a source tarball) carry that time in their packaging/source-date, and so
# do both copies.
commit_time=$(source_time "$source_dir")
unset SOURCE_DATE_EPOCH
copies=("$work/one/somma" "$work/two/deeper/elsewhere")
for copy in "${copies[@]}"; do
  if ! copy_sources "$source_dir" "$copy"; then
    fail "copying the sources to $copy"
    exit 1
  fi
  if [ -d "$source_dir/.git" ] || [ -f "$source_dir/.git" ]; then
    if ! (cd "$copy" && git init -q && git add -A &&
      GIT_COMMITTER_DATE="@$commit_time" GIT_AUTHOR_DATE="@$commit_time" \
        git -c user.name=somma -c user.email=somma@somma.invalid commit -q -m sources); then
      fail "committing the sources in $copy"
      exit 1
    fi
  fi
done
# The second copy's files all a day older than the first's.
find "${copies[1]}" -exec touch -d '-1 day' {} +

# build COPY OUT: the program, its Debian package and its RPM, and the Windows
# program and zip when asked, the packages into OUT (made there, then copied
# to COPY/out/).
build() {
  local copy=$1 out=$2
  mkdir -p "$copy/out" "$out"
  (cd "$copy" && cmake --preset program && cmake --build --preset program &&
    "$cpack" -G 'DEB;RPM' --config build/program/CPackConfig.cmake -B "$out") >"$copy/out/log" 2>&1 ||
    return 1
  if [ -n "$windows" ]; then
    (cd "$copy" && cmake --preset windows -DSOMMA_TESTS=OFF &&
      cmake --build --preset windows --target somma &&
      "$cpack" --config build/windows/CPackConfig.cmake -B "$out") >>"$copy/out/log" 2>&1 ||
      return 1
  fi
  cp "$out"/*.deb "$out"/*.rpm "$out"/*.zip "$copy/out/" 2>/dev/null
  return 0
}
outs=("$work/one/packages" "$other_fs/packages")
for i in 0 1; do
  copy=${copies[$i]}
  if build "$copy" "${outs[$i]}"; then
    ok "built in $copy"
  else
    fail "the build in $copy"
    tail -n 40 "$copy/out/log"
    exit 1
  fi
done

# same NAME PATH: PATH, relative to each copy, holds the same bytes in both.
same() {
  if cmp "${copies[0]}/$2" "${copies[1]}/$2"; then
    ok "$1 the same in both"
  else
    fail "$1 differs"
  fi
}
same "the program" build/program/bin/somma
deb=$(cd "${copies[0]}/out" && ls ./*.deb)
same "the Debian package ${deb#./}" "out/$deb"
rpm=$(cd "${copies[0]}/out" && ls ./*.rpm)
same "the RPM ${rpm#./}" "out/$rpm"
if [ -n "$windows" ]; then
  same "the Windows program" build/windows/program/somma.exe
  zip=$(cd "${copies[0]}/out" && ls ./*.zip)
  same "the zip ${zip#./}" "out/$zip"
fi
# Neither folder's name is in the program.
for copy in "${copies[@]}"; do
  if grep -qF "$copy" "${copies[0]}/build/program/bin/somma"; then
    fail "the program holds the path $copy"
  fi
done

# The report still names the program's source file.
printf 'abc\n' | "${copies[1]}/build/program/bin/somma" >"$work/report"
if grep -q '  main,  line 10 of main.cc' "$work/report"; then
  ok "the report names line 10 of main.cc"
else
  fail "the report:"
  cat "$work/report"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
