#!/usr/bin/env bash
# shellcheck disable=SC2016 # the backquotes are the documents' own
# tools/update-figures on a tree of its own, from figures given to it
# (--measured): the blocks it writes, byte for byte; a figure planted wrong,
# a call with no reason and a block it does not know fail --check; blocks of
# another architecture stay as they are; and its arguments.
#   update_figures_test.sh SOURCE_DIR
set -uo pipefail
tool=$1/tools/update-figures
# shellcheck source-path=SCRIPTDIR source=../packaging/checks.sh
source "$(dirname "$0")/../packaging/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The figures of one measurement, as the tool writes them.
measured() {
  local calls=$1
  cat <<EOF
arch home
count somma 8534 8 $calls
label somma somma (musl)
count somma_abc 93299 16 36
label somma_abc somma with \`abc\`
count somma_glibc 24415 26 30
label somma_glibc on glibc
count raw_sum 19756 24 17
label raw_sum raw C
count nothing 17669 24 14
label nothing nothing
count nothing_musl 821 5 3
label nothing_musl nothing on musl
count kernel_floor 0 2 1
label kernel_floor the floor
call somma execve
call somma rt_sigaction(SIGSEGV)
call somma fstat(1)
call somma fstat(1)
call somma openat(AT_FDCWD, "/proc/self/exe", O_RDONLY|O_PATH)
call somma rt_sigaction(SIGSEGV)
call somma exit_group(0)
call somma_abc execve
call somma_abc rt_sigaction(SIGSEGV)
call somma_abc fstat(1)
call somma_abc fstat(1)
call somma_abc openat(AT_FDCWD, "/proc/self/exe", O_RDONLY|O_PATH)
call somma_abc mmap(NULL, 4096, PROT_READ)
call somma_abc munmap
call somma_abc exit_group(106)
function somma_abc 25383 read_uleb128
function somma_abc 998 elf_add
EOF
}
measured 18 >"$work/measured"
measured 19 >"$work/measured-19"
# A call that both runs make from now on.
sed -e '/^call somma execve$/a call somma sigaltstack' \
  -e '/^call somma_abc execve$/a call somma_abc sigaltstack' "$work/measured" >"$work/measured-new-call"

# A document as a writer leaves it: stale figures, the reasons of the calls,
# and a block of another architecture.
cat >"$work/stale.md" <<'EOF'
# Figures

<!-- figures home counts -->
| stale |
<!-- end figures -->

Prose between blocks stays: 12 page faults.

<!-- figures away counts -->
| another architecture's, as it stands |
<!-- end figures -->

<!-- figures home goals -->
<!-- end figures -->

<!-- figures home differences -->
<!-- end figures -->

<!-- figures home normal-calls -->
| call | why |
|---|---|
| `execve` | the kernel starts it |
| `rt_sigaction(SIGSEGV)` | the handler |
| `fstat(1)` | the device test |
| `openat(AT_FDCWD, "/proc/self/exe", O_RDONLY\|O_PATH)` | the hold |
| `rt_sigaction(SIGSEGV)` | the handler withdrawn |
| `exit_group(0)` | the exit |
<!-- end figures -->

<!-- figures home error-calls -->
| call | why |
|---|---|
| `munmap` | a view given back |
| `mmap(NULL, 4096, PROT_READ)` | a view |
| `exit_group(106)` | the exit with the error |
<!-- end figures -->

<!-- figures home error-functions -->
<!-- end figures -->
EOF

# What the tool makes of it.
cat >"$work/expected.md" <<'EOF'
# Figures

<!-- figures home counts -->
|  | instructions | page faults | system calls |
|---|---|---|---|
| somma (musl) | 8,534 | 8 | 18 |
| somma with `abc` | 93,299 | 16 | 36 |
| on glibc | 24,415 | 26 | 30 |
| raw C | 19,756 | 24 | 17 |
| nothing | 17,669 | 24 | 14 |
| nothing on musl | 821 | 5 | 3 |
| the floor | 0 | 2 | 1 |
<!-- end figures -->

Prose between blocks stays: 12 page faults.

<!-- figures away counts -->
| another architecture's, as it stands |
<!-- end figures -->

<!-- figures home goals -->
| goal | measured |  |
|---|---|---|
| at most 10,000 instructions | 8,534 | met |
| at most 12 page faults (from the exec on) | 8 | met |
| at most 18 system calls by `strace -c`, each named below | 18 | met |
| at most 1.5x the instructions of the static raw C program | 0.43x (8,534 against 19,756) | met |
<!-- end figures -->

<!-- figures home differences -->
|  | instructions | page faults | system calls |
|---|---|---|---|
| the system C library's static start-up and exit (`nothing` over the kernel floor) | 17,669 | 22 | 13 |
| musl's (`nothing_musl` over the kernel floor) | 821 | 3 | 2 |
| the program's own work on musl (`somma` over `nothing_musl`) | 7,713 | 3 | 15 |
| the same on the system C library (`somma_glibc` over `nothing`) | 6,746 | 2 | 16 |
| the report, line lookup included (`somma_abc` over `somma`) | 84,765 | 8 | 18 |
<!-- end figures -->

<!-- figures home normal-calls -->
| call | why |
|---|---|
| `execve` | the kernel starts it |
| `rt_sigaction(SIGSEGV)` | the handler |
| `fstat(1)` x2 | the device test |
| `openat(AT_FDCWD, "/proc/self/exe", O_RDONLY\|O_PATH)` | the hold |
| `rt_sigaction(SIGSEGV)` | the handler withdrawn |
| `exit_group(0)` | the exit |
<!-- end figures -->

<!-- figures home error-calls -->
| call | why |
|---|---|
| `mmap(NULL, 4096, PROT_READ)` | a view |
| `munmap` | a view given back |
| `exit_group(106)` | the exit with the error |
<!-- end figures -->

<!-- figures home error-functions -->
| routine | instructions of its own |
|---|---|
| `read_uleb128` | 25,383 |
| `elf_add` | 998 |
<!-- end figures -->
EOF

# run NAME DOCUMENT STATUS ARGS...: the tool on a tree that holds DOCUMENT
# alone as docs/figures.md; its status, its messages in $work/NAME.err, the
# document as it leaves it in $work/NAME/docs/figures.md.
run() {
  local name=$1 document=$2 expected=$3 status
  shift 3
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name/docs"
  cp "$document" "$work/$name/docs/figures.md"
  "$tool" --sources "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  expect_status "$name" "$expected" "$status"
  if [[ $status != "$expected" ]]; then
    sed 's/^/  /' "$work/$name.out" "$work/$name.err"
  fi
}
result() { printf '%s\n' "$work/$1/docs/figures.md"; }
# expect_message NAME TEXT: the tool said TEXT on standard error.
expect_message() {
  if grep -qF -- "$2" "$work/$1.err"; then
    ok "$1: says \"$2\""
  else
    fail "$1: does not say \"$2\""
    sed 's/^/  /' "$work/$1.err"
  fi
}

# Written from the figures, every block of the architecture and nothing
# else; the reasons of the calls kept, each in its place.
run rewrite "$work/stale.md" 0 --measured "$work/measured"
expect_same "rewrite: the document as measured" "$work/expected.md" "$(result rewrite)"

# A document that states what was measured passes --check, untouched.
run check_passes "$work/expected.md" 0 --check --measured "$work/measured"
expect_same "check_passes: the document untouched" "$work/expected.md" "$(result check_passes)"

# Each figure planted wrong, one at a time: --check fails, names the
# document, and leaves it as it is.
plants=(
  "an instruction count:s/| somma (musl) | 8,534 |/| somma (musl) | 8,535 |/"
  "a page fault count:s/| raw C | 19,756 | 24 |/| raw C | 19,756 | 25 |/"
  "a system call count:s/| the floor | 0 | 2 | 1 |/| the floor | 0 | 2 | 2 |/"
  "a difference:s/| 84,765 | 8 | 18 |/| 84,765 | 7 | 18 |/"
  "a goal judged:s/| 18 | met |/| 18 | not met |/"
  "a call's count:s/| \`fstat(1)\` x2 |/| \`fstat(1)\` x3 |/"
  "a call left out:/| \`openat(AT_FDCWD/d"
  "a routine's instructions:s/| \`elf_add\` | 998 |/| \`elf_add\` | 999 |/"
)
for plant in "${plants[@]}"; do
  what=${plant%%:*}
  sed "${plant#*:}" "$work/expected.md" >"$work/planted.md"
  if cmp -s "$work/planted.md" "$work/expected.md"; then
    fail "planted $what: the plant changed nothing"
    continue
  fi
  run planted "$work/planted.md" 1 --check --measured "$work/measured"
  expect_message planted "docs/figures.md states other figures than measured"
  expect_same "planted $what: the document untouched" "$work/planted.md" "$(result planted)"
done

# A goal the figures miss is written so.
run goal_missed "$work/expected.md" 0 --measured "$work/measured-19"
if grep -qxF '| at most 18 system calls by `strace -c`, each named below | 19 | not met |' \
  "$(result goal_missed)"; then
  ok "goal_missed: 19 system calls, not met"
else
  fail "goal_missed: no row of 19 system calls, not met"
fi

# A call that no reason is given for: written with an empty reason, and
# both the rewrite and --check fail until one is.
run new_call "$work/expected.md" 1 --measured "$work/measured-new-call"
expect_message new_call "1 calls with no reason said"
if grep -qxF '| `sigaltstack` |  |' "$(result new_call)"; then
  ok "new_call: its row written without a reason"
else
  fail "new_call: no row for sigaltstack"
fi
run new_call_check "$work/expected.md" 1 --check --measured "$work/measured-new-call"

# No block of the build's architecture: status 3, as a target no document
# shows.
grep -v '^<!-- figures home' "$work/expected.md" | sed '/^<!-- figures away/,$!d' >"$work/other.md"
run other_architecture "$work/other.md" 3 --check --measured "$work/measured"
expect_same "other_architecture: the document untouched" "$work/other.md" "$(result other_architecture)"

# A block the tool does not know.
printf '<!-- figures home weather -->\n<!-- end figures -->\n' >"$work/unknown.md"
run unknown_block "$work/unknown.md" 1 --check --measured "$work/measured"
expect_message unknown_block 'no block "weather"'

# Its arguments: --help answers, an unknown argument or a missing value is
# refused with status 2, and neither touches the document.
run help "$work/stale.md" 0 --help
if grep -q '^usage: tools/update-figures' "$work/help.out"; then ok "help: the usage"; else fail "help: no usage"; fi
for arguments in "--frobnicate" "--measured" "a b"; do
  read -ra words <<<"$arguments"
  run refused "$work/stale.md" 2 "${words[@]}"
  expect_message refused "usage: tools/update-figures"
  expect_same "refused ($arguments): the document untouched" "$work/stale.md" "$(result refused)"
done

echo "$failed failed"
[ "$failed" -eq 0 ]
