#!/usr/bin/env bash
# ./run as a new user meets it, in a copy of the sources (tracked files and
# new ones, as they are now, without any build) so that no build of the
# checkout is touched.  Input is /dev/null and nothing is a terminal, as in
# CI.  The first run builds and may say so in one line on standard error;
# the second prints the program's bytes alone; a run whose build fails shows
# the build's log and fails.
#   run_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/somma

copy_sources "$source_dir" "$copy" || {
  fail "copying the sources"
  exit 1
}

# run N: ./run from another directory, input from /dev/null
run() {
  (cd / && "$copy/run" </dev/null >"$work/out$1" 2>"$work/err$1")
}

write_run_output 0 >"$work/expected"
run 1
expect_status "first run" 0 $?
expect_same "first run: standard output" "$work/expected" "$work/out1"
if [ "$(wc -l <"$work/err1")" -le 1 ]; then
  ok "first run: standard error holds at most one line"
else
  fail "first run: standard error:"
  cat "$work/err1"
fi

run 2
expect_status "second run" 0 $?
expect_same "second run: standard output" "$work/expected" "$work/out2"
if [ ! -s "$work/err2" ]; then
  ok "second run: standard error empty"
else
  fail "second run: standard error:"
  cat "$work/err2"
fi

# A source of the program that no longer compiles.
broken=$(find "$copy/textio" -name '*.cc' | head -n 1)
echo '#error this build is meant to fail' >>"$broken"
run 3
status=$?
if [ "$status" -ne 0 ]; then
  ok "failed build: exit status $status"
else
  fail "failed build: exit status 0"
fi
if [ ! -s "$work/out3" ]; then
  ok "failed build: nothing on standard output"
else
  fail "failed build: standard output holds $(wc -c <"$work/out3") bytes"
fi
if grep -q 'this build is meant to fail' "$work/err3"; then
  ok "failed build: the log, with the compiler's message, on standard error"
else
  fail "failed build: standard error:"
  cat "$work/err3"
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
