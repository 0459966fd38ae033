#!/usr/bin/env bash
# Runs the program under valgrind's memcheck on the normal and the error
# paths, as users feed it: input from a file, a pipe or a directory, output
# to a file, a pipe or /dev/full.  Any invalid access or read of uninitialised memory
# fails the run, and so does an exit status other than the expected one.
#
#   memcheck.sh PROGRAM [SUPPRESSIONS]
set -uo pipefail
program=$1
suppress=()
if (($# > 1)); then
  suppress=(--suppressions="$2")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# check NAME EXPECTED_STATUS STDIN_PATH [STDOUT_PATH]
# (A closed standard output is left to the end-to-end tests: valgrind takes
# the free descriptor for itself.)
check() {
  local name=$1 expected=$2 input=$3 out=${4:-$work/out} status
  valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --quiet \
    "${suppress[@]}" --log-file="$work/log" "$program" <"$input" >"$out"
  status=$?
  if [ "$status" -ne "$expected" ] || [ -s "$work/log" ]; then
    echo "FAIL $name: status $status, expected $expected"
    head -n 40 "$work/log"
    failed=$((failed + 1))
  else
    echo "ok   $name"
    passed=$((passed + 1))
  fi
}

# text NAME: a file holding the bytes of the rest of the arguments
text() {
  local path=$work/$1
  shift
  printf '%b' "$*" >"$path"
  echo "$path"
}

check "ten numbers" 0 "$(text ten '1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n')"
check "early end of input" 0 "$(text early '1\n2\n')"
check "empty input" 0 "$(text empty '')"
check "blanks, line ends and bases" 0 "$(text mixed ' \t$1F\r\n\r\n&17\r0x1A 99\n%101\n-7\n+7\n')"
check "malformed number, with report" 106 "$(text abc 'abc\n')"
check "out of range, with report" 106 "$(text range '1\n2147483648\n')"
check "token longer than 255 bytes" 106 "$(text long "$(printf '1%.0s' $(seq 300))\n")"
check "output device full" 101 "$(text one '1\n')" /dev/full
check "standard input a directory" 152 "$work"
check "input through a pipe, Ctrl-Z ends it" 0 <(printf '5\r\n\032 7\r\n')
check "output through a pipe" 0 "$(text ten '1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n')" >(cat >/dev/null)

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
