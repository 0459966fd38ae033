# shellcheck shell=bash
# Checks shared by the packaging tests, sourced by each.  Every check prints
# one line, "ok" or "FAIL" with what was seen, and counts into failed.
failed=0

ok() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failed=$((failed + 1))
}

# expect_same NAME EXPECTED_FILE ACTUAL_FILE
expect_same() {
  if cmp -s "$2" "$3"; then
    ok "$1"
  else
    fail "$1"
    echo "  expected:"
    od -c "$2" | head -n 20 | sed 's/^/    /'
    echo "  got:"
    od -c "$3" | head -n 20 | sed 's/^/    /'
  fi
}

# expect_status NAME EXPECTED ACTUAL
expect_status() {
  if [ "$3" -eq "$2" ]; then
    ok "$1: exit status $3"
  else
    fail "$1: exit status $3, expected $2"
  fi
}

# The bytes of a whole run: the prompt line, and the result line for SUM.
write_run_output() {
  printf "Dammi 10 numeri interi:  \r\nLa somma dei 10 numeri e':  %s\r\n" "$1"
}

# check_program NAME PROGRAM WORK_DIR: the program sums ten numbers to the
# exact bytes, and a malformed number gives the report that names main's
# source line, which only a program that kept its debug line table can.
# The program starts through the runner's words in SOMMA_RUNNER, when the
# machine cannot run the target's programs itself.
check_program() {
  local name=$1 program=$2 work=$3 status runner
  read -ra runner <<<"${SOMMA_RUNNER:-}"
  printf '%s\n' 1 2 3 4 5 6 7 8 9 10 '' | "${runner[@]}" "$program" >"$work/out"
  status=$?
  write_run_output 55 >"$work/expected"
  expect_same "$name: output of ten numbers" "$work/expected" "$work/out"
  expect_status "$name: ten numbers" 0 "$status"

  printf 'abc\n' | "${runner[@]}" "$program" >"$work/out"
  status=$?
  expect_status "$name: malformed number" 106 "$status"
  # Addresses differ from build to build; the lines around them do not.
  sed 's/\$[0-9A-F]\{8,16\}/<address>/g' "$work/out" >"$work/report"
  printf 'Dammi 10 numeri interi:  \r\n%s\r\n%s\r\n%s\r\n\r\n' 'Runtime error 106 at <address>' \
    '  <address>  main,  line 10 of main.cc' '  <address>' >"$work/expected"
  expect_same "$name: report naming main's source line" "$work/expected" "$work/report"
}

# copy_sources SOURCE_DIR DEST: the sources as they are now, tracked files
# and new ones, without any build, into DEST.  Sources that are no
# repository (an unpacked source tarball) are copied whole, but for their
# builds and releases.
copy_sources() {
  mkdir -p "$2" || return 1
  if git -C "$1" rev-parse --show-toplevel 2>/dev/null | grep -qxF "$(cd "$1" && pwd -P)"; then
    (cd "$1" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -xf - -C "$2"
  else
    (cd "$1" && tar --exclude=./build --exclude=./dist --exclude=./.cache -cf - .) | tar -xf - -C "$2"
  fi
}

# source_time SOURCE_DIR: the time the build of SOURCE_DIR takes its time
# stamps from (cmake/source-date.cmake), with no SOURCE_DATE_EPOCH given:
# a source tarball's packaging/source-date, else the last commit's.
source_time() {
  local time
  time=$(head -n 1 "$1/packaging/source-date" 2>/dev/null)
  if [[ ! $time =~ ^[0-9]+$ ]]; then
    time=$(git -C "$1" log -1 --format=%ct 2>/dev/null)
  fi
  printf '%s\n' "$time"
}
