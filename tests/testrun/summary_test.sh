#!/usr/bin/env bash
# Runs ./test on a small project of its own in a scratch folder, with the
# package install, Wine, fuzzing and the style gates stood in for.
#
#   summary_test.sh SOURCE_DIR summary       every suite runs, the planted
#                                            failure, the failed build and the
#                                            failed gate are all summed
#   summary_test.sh SOURCE_DIR interrupted   stopped while a build runs in the
#                                            background, nothing it started
#                                            is left running
set -euo pipefail
source=$1 mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/tests/testrun/fixture/." "$work/"
mkdir -p "$work/tools" "$work/fuzz" "$work/bin" "$work/arch" "$work/cmake"
cp "$source/test" "$work/test"
# The list of suites, with the files it includes (the suites read none of
# the platforms' rows).
cp "$source/tools/targets.cmake" "$work/tools/"
cp "$source/arch/platforms.cmake" "$work/arch/"
cp "$source/cmake/musl-pin.cmake" "$work/cmake/"
# Each stand-in records its call; the style gate fails.
for stub in tools/deps tools/check-style fuzz/run bin/wine bin/wineserver; do
  status=0
  [[ $stub == tools/check-style ]] && status=1
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit %d\n' "$stub" "$work" "$status" >"$work/$stub"
  chmod +x "$work/$stub"
done
export PATH=$work/bin:$PATH

fail() {
  echo "summary_test: $*" >&2
  exit 1
}

case $mode in
  summary)
    status=0
    SUITE_HANG= "$work/test" >"$work/out" 2>&1 || status=$?
    ((status != 0)) || fail "./test exited 0 with a failing test, a failed build and a failed gate"
    expected='  first suite:                   2 tests, 0 of them failed
  planted failure:               3 tests, 1 of them failed
  other machine:                 1 tests, 0 of them failed
  broken build:                  the build failed
  slow build:                    1 tests, 0 of them failed
  style:                         failed
tests: 6 passed, 3 failed'
    closing=$(tail -n 7 "$work/out")
    if [[ $closing != "$expected" ]]; then
      cat "$work/out"
      fail "the closing lines are not what every suite gave"
    fi
    # The suite that is not marked as one is not run; the gates are.
    ! grep -q 'h=1\|unlisted' "$work/out" || fail "a preset that is not a suite ran"
    for call in "tools/check-style" "fuzz/run" "bin/wineserver -k"; do
      grep -q "^$call" "$work/calls" || fail "./test did not call $call"
    done
    ;;
  interrupted)
    # A time no other process sleeps for marks the background build's wait.
    marker=$((700 + RANDOM % 200)).$$
    SUITE_HANG=$marker "$work/test" >"$work/out" 2>&1 &
    runner=$!
    for ((i = 0; i < 600; i++)); do
      pgrep -f "sleep $marker" >/dev/null && break
      sleep 0.1
    done
    pgrep -f "sleep $marker" >/dev/null || { cat "$work/out"; fail "the slow build never started"; }
    kill -TERM "$runner"
    status=0
    wait "$runner" || status=$?
    ((status == 143)) || { cat "$work/out"; fail "./test stopped by SIGTERM exited $status, not 143"; }
    for ((i = 0; i < 50; i++)); do
      pgrep -f "sleep $marker" >/dev/null || break
      sleep 0.1
    done
    if pgrep -f "sleep $marker" >/dev/null; then
      pkill -f "sleep $marker"
      fail "the background build's processes outlived ./test"
    fi
    ;;
  *)
    fail "usage: summary_test.sh SOURCE_DIR summary|interrupted"
    ;;
esac
