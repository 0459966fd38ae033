#!/usr/bin/env bash
# Every command of the project answers: --help prints its usage on
# standard output, status 0; an option it does not know, and each wrong
# argument of the table below, prints the usage on standard error, status
# 2.  Either way it changes nothing: no file of the work tree or of HOME,
# and no program that installs, builds, packages or runs anything is
# called.  The commands are every executable file of the sources outside
# cmake/, packaging/ and tests/, whose scripts the build and the tests run
# with arguments of their own; a command added there joins the test.
#
#   commands_test.sh SOURCE_DIR
set -uo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree home=$work/home bin=$work/bin
mkdir -p "$tree" "$home" "$bin"
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# The sources, as a clone or an unpacked tarball holds them.
if [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]]; then
  (cd "$source" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$source" && find . \( -path ./build -o -path ./dist \) -prune -o -type f -print0 |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
fi
mapfile -t commands < <(cd "$tree" && find . \( -path ./cmake -o -path ./packaging -o -path ./tests \) \
  -prune -o -type f -perm -u+x -print | sed 's|^\./||' | LC_ALL=C sort)
((${#commands[@]} > 0)) || {
  echo "FAIL: no command found in $source"
  exit 1
}

# Stand-ins for every program that installs, builds, packages or runs
# anything: each records its call and fails.  Two questions pass to the
# real program, as they change nothing: cmake reading the lists of targets
# and suites (-P tools/targets.cmake), which asks dpkg for the machine's
# architecture.
for tool in apt apt-get dpkg dpkg-query sudo ninja ctest cpack make cc c++ gcc g++ clang clang++ \
  clang-format clang-tidy musl-gcc valgrind strace wine wine64 wineserver git tar gzip zip \
  rpmbuild lintian cmake; do
  real=$(command -v "$tool" || echo false)
  cat >"$bin/$tool" <<STUB
#!/bin/sh
for arg in "\$@"; do last=\$arg; done
case "$tool \$last" in
  "cmake tools/targets.cmake" | "cmake "*/tools/targets.cmake | "dpkg --print-architecture")
    exec "$real" "\$@" ;;
esac
echo "$tool \$*" >>"$work/calls"
exit 1
STUB
  chmod +x "$bin/$tool"
done

# What the tree and HOME hold, with each file's size, time and mode.
snapshot() {
  find "$tree" "$home" -printf '%p %s %T@ %m\n' | LC_ALL=C sort
}
before=$(snapshot)

# check COMMAND STATUS ARG...: the command, run from another folder with
# the stand-ins first on PATH, ends with STATUS, its usage on standard
# output for 0 and on standard error for 2, and changes nothing.
check() {
  local command=$1 expected=$2 status=0 what
  shift 2
  what="$command $*"
  rm -f "$work/calls"
  (cd "$work" && HOME=$home PATH=$bin:$PATH "$tree/$command" "$@" </dev/null \
    >"$work/out" 2>"$work/err") || status=$?
  if ((status != expected)); then
    fail "$what: status $status, not $expected"
    sed 's/^/  | /' "$work/out" "$work/err" | head -n 20
  fi
  local usage_in=$work/out quiet=$work/err
  if ((expected != 0)); then
    usage_in=$work/err quiet=$work/out
  fi
  grep -q "^usage: \(\./\)\?$command\b" "$usage_in" ||
    fail "$what: no usage line for $command on $([[ $usage_in == */out ]] && echo output || echo error)"
  [[ ! -s $quiet ]] || fail "$what: wrote to $([[ $quiet == */out ]] && echo output || echo error): $(head -n 3 "$quiet")"
  if [[ -s $work/calls ]]; then
    fail "$what: called $(paste -sd';' "$work/calls")"
  fi
  local after
  after=$(snapshot)
  if [[ $after != "$before" ]]; then
    fail "$what: changed $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -n 5 | paste -sd';')"
    before=$after
  fi
}

for command in "${commands[@]}"; do
  check "$command" 0 --help
  check "$command" 2 --no-such-option
done

# Each command's own wrong arguments: COMMAND TAB ARGUMENTS.
wrong=(
  $'test\tno-such-suite'
  $'test\t--list full'
  $'run\tan-argument'
  $'.ci/run\tan-argument'
  $'tools/deps\tno-such-target'
  $'tools/deps\tbuild test'
  $'tools/check-style\tno/such/build'
  $'tools/source-tarball\tone two'
  $'tools/release\tan-argument'
  $'tools/update-examples\tamd64'
  $'fuzz/run\t0'
  $'fuzz/run\t10 20'
  $'bench/compare\t--markdown an-argument'
)
for entry in "${wrong[@]}"; do
  IFS=$'\t' read -r command arguments <<<"$entry"
  if [[ ! " ${commands[*]} " == *" $command "* ]]; then
    fail "$command: the table names a command that is not there"
    continue
  fi
  read -ra words <<<"$arguments"
  check "$command" 2 "${words[@]}"
done

if ((failed == 0)); then
  echo "${#commands[@]} commands answer --help and refuse wrong arguments, changing nothing:" \
    "${commands[*]}"
fi
exit "$failed"
