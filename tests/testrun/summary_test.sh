#!/usr/bin/env bash
# Runs ./test on a small project of its own in a scratch folder, with the
# package install, Wine, fuzzing and the style gates stood in for.
#
#   summary_test.sh SOURCE_DIR summary       every suite runs, the planted
#                                            failures, the skipped tests, the
#                                            failed build and the failed gate
#                                            are all summed
#   summary_test.sh SOURCE_DIR selected      named suites and gates run alone,
#                                            with the builds they need
#   summary_test.sh SOURCE_DIR arguments     --help, --list, and the arguments
#                                            it refuses, touching nothing
#   summary_test.sh SOURCE_DIR interrupted   stopped while a build runs in the
#                                            background, while one runs in the
#                                            foreground and while a test runs,
#                                            it ends at once and nothing it
#                                            started is left running
set -euo pipefail
source=$1 mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/tests/testrun/fixture/." "$work/"
mkdir -p "$work/tools" "$work/fuzz" "$work/bin" "$work/arch" "$work/cmake"
cp "$source/test" "$work/test"
# The list of suites, with the files it includes (the fixture has a Windows
# row of its own).
cp "$source/tools/targets.cmake" "$work/tools/"
cp "$source/arch/platforms.cmake" "$work/arch/"
cp "$source/cmake/musl-pin.cmake" "$work/cmake/"
# Each stand-in records its call; the style gate fails, and records too
# whether the slow build had ended and at what priority it runs.
for stub in tools/deps fuzz/run bin/wine bin/wineserver; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit 0\n' "$stub" "$work" >"$work/$stub"
  chmod +x "$work/$stub"
done
cat >"$work/tools/check-style" <<EOF
#!/bin/sh
echo "tools/check-style \$*" >>"$work/calls"
echo "style at niceness \$(nice)\$([ -e "$work/build/slow/slept" ] && echo ', after the slow build')" \
  >>"$work/calls"
exit 1
EOF
chmod +x "$work/tools/check-style"
export PATH=$work/bin:$PATH

fail() {
  echo "summary_test: $*" >&2
  exit 1
}

# run STATUS ARG...: ./test with the arguments from a clean scratch project
# (no build, no calls), which must end with STATUS.
run() {
  local expected=$1 status=0
  shift
  rm -rf "$work/build" "$work/calls" "$work/out" "$work/err"
  SUITE_HANG=${SUITE_HANG-} "$work/test" "$@" >"$work/out" 2>"$work/err" || status=$?
  if ((status != expected)); then
    cat "$work/out" "$work/err"
    fail "./test $* exited $status, not $expected"
  fi
}

# closing_lines EXPECTED: the last lines of the output are those.
closing_lines() {
  local closing
  closing=$(tail -n "$(wc -l <<<"$1")" "$work/out")
  if [[ $closing != "$1" ]]; then
    cat "$work/out" "$work/err"
    fail "./test's closing lines are not what the suites gave; expected:
$1"
  fi
}

# called CALL...: each is a call a stand-in recorded; not_called CALL...:
# none is.
called() {
  for call in "$@"; do
    grep -q "^$call" "$work/calls" 2>/dev/null || fail "./test did not call $call"
  done
}
not_called() {
  for call in "$@"; do
    ! grep -q "^$call" "$work/calls" 2>/dev/null || fail "./test called $call"
  done
}

# built BUILD...: each build folder is there; not_built BUILD...: none is.
built() {
  for dir in "$@"; do
    [[ -d $work/build/$dir ]] || fail "./test did not make build/$dir"
  done
}
not_built() {
  for dir in "$@"; do
    [[ ! -e $work/build/$dir ]] || fail "./test made build/$dir"
  done
}

case $mode in
  summary)
    SUITE_HANG=1 run 1
    closing_lines '  first suite:                   2 tests: 2 passed, 0 failed, 0 skipped
  planted failure:               5 tests: 2 passed, 2 failed, 1 skipped
      failed: d (Failed)
      failed: j (Failed)
  other machine:                 2 tests: 2 passed, 0 failed, 0 skipped
  broken build:                  the build failed
  slow build:                    1 tests: 1 passed, 0 failed, 0 skipped
  windows-like:                  2 tests: 1 passed, 0 failed, 1 skipped
  style:                         failed
tests: 8 passed, 4 failed, 2 skipped'
    # The suite that is not marked as one is not run; the gates are, and
    # Wine is started once, before any build, and stopped at the end.
    ! grep -q 'h=1\|unlisted' "$work/out" || fail "a preset that is not a suite ran"
    not_built unlisted
    called "tools/deps test" "fuzz/run" "bin/wineserver -p" "bin/wine wineboot" "bin/wineserver -k" \
      "tools/check-style build/bench build/first build/planted build/other build/slow build/windows_like\$"
    [[ $(head -n 1 "$work/calls") == "tools/deps test" ]] || fail "./test did not install first"
    # The style gate waits for every build, and runs at the lowest priority.
    called "style at niceness 19, after the slow build"
    # Each step's times, the slow build's a second at least.
    for step in "Wine's start" "build first" "build slow" "build bench" "build fuzz" \
      "suite planted" "gate fuzz" "gate style"; do
      grep -qE "^$step +[0-9]+ +[0-9]+\$" "$work/build/test-times" ||
        fail "build/test-times has no line for $step: $(cat "$work/build/test-times")"
    done
    awk '$1 $2 == "buildslow" && $4 - $3 < 1 { exit 1 }' "$work/build/test-times" ||
      fail "the slow build took no time: $(cat "$work/build/test-times")"
    ;;
  selected)
    # A suite alone: its counts, no other suite's build, no gate, no Wine.
    run 1 planted
    closing_lines '  planted failure:               5 tests: 2 passed, 2 failed, 1 skipped
      failed: d (Failed)
      failed: j (Failed)
tests: 2 passed, 2 failed, 1 skipped'
    built planted
    not_built first other broken slow windows_like bench
    not_called "tools/check-style" "fuzz/run" "bin/wine"
    # A suite whose cache variables name another suite's build folder: that
    # build is made first, its tests are not run.
    run 0 first
    closing_lines '  first suite:                   2 tests: 2 passed, 0 failed, 0 skipped
tests: 2 passed, 0 failed, 0 skipped'
    built first other
    ! grep -q 'other machine\|Test *#[0-9]*: f ' "$work/out" || fail "the needed build's tests ran"
    # A Windows suite starts Wine; a gate named runs alone, after the suites.
    run 0 windows_like fuzz
    closing_lines '  windows-like:                  2 tests: 1 passed, 0 failed, 1 skipped
tests: 1 passed, 0 failed, 1 skipped'
    called "bin/wineserver -p" "fuzz/run" "bin/wineserver -k"
    not_called "tools/check-style"
    not_built first planted
    ;;
  arguments)
    run 0 --help
    [[ $(head -n 1 "$work/out") == "usage: ./test"* ]] || fail "--help printed no usage"
    run 0 --list
    listed=$(awk '{ print $1 }' "$work/out" | paste -sd' ')
    [[ $listed == "first planted other broken slow windows_like bench fuzz style" ]] ||
      fail "--list names [$listed], not the suites and then the gates"
    grep -q '^other  *suite: other machine$' "$work/out" || fail "--list gives no suite's label"
    grep -q '^first  *suite: first suite (builds other too)$' "$work/out" ||
      fail "--list does not say which builds a suite needs"
    # Each is refused with the usage on standard error, before anything is
    # installed, built or started.
    for args in --no-such-option nosuch "first nosuch" "--list first" unlisted; do
      # shellcheck disable=SC2086 # the words of the case
      run 2 $args
      [[ ! -s $work/out ]] || fail "./test $args wrote to standard output"
      grep -q '^usage: ./test' "$work/err" || fail "./test $args printed no usage"
      [[ ! -e $work/calls ]] || fail "./test $args called $(cat "$work/calls")"
      [[ ! -e $work/build ]] || fail "./test $args made build/"
    done
    ;;
  interrupted)
    # Stopped while it waits on a build for another machine (in the
    # background), on a build of its own machine and on a suite's test (both
    # in the foreground): it ends at once with 143, and nothing it started is
    # left.  A time no other process sleeps for marks each wait.
    for hang in SUITE_HANG FIRST_HANG TEST_HANG; do
      marker=$((700 + RANDOM % 200)).$$
      rm -rf "$work/build" "$work/calls"
      env "$hang=$marker" "$work/test" >"$work/out" 2>&1 &
      runner=$!
      for ((i = 0; i < 600; i++)); do
        pgrep -f "sleep $marker" >/dev/null && break
        sleep 0.1
      done
      pgrep -f "sleep $marker" >/dev/null || { cat "$work/out"; fail "$hang: the wait never started"; }
      kill -TERM "$runner"
      for ((i = 0; i < 100; i++)); do
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$runner" 2>/dev/null; then
        kill -KILL "$runner"
        pgrep -f "sleep $marker" | xargs -r kill
        fail "$hang: ./test had not ended 10 s after SIGTERM"
      fi
      status=0
      wait "$runner" || status=$?
      ((status == 143)) || { cat "$work/out"; fail "$hang: ./test stopped by SIGTERM exited $status, not 143"; }
      for ((i = 0; i < 50; i++)); do
        pgrep -f "sleep $marker" >/dev/null || break
        sleep 0.1
      done
      if pgrep -f "sleep $marker" >/dev/null; then
        pgrep -f "sleep $marker" | xargs -r kill
        fail "$hang: what ./test started outlived it"
      fi
      called "bin/wineserver -k"
      # The style check waits for every build.
      [[ $hang == TEST_HANG ]] || not_called "tools/check-style"
    done
    ;;
  *)
    fail "usage: summary_test.sh SOURCE_DIR summary|selected|arguments|interrupted"
    ;;
esac
