# shellcheck shell=bash disable=SC2034 # the tables are read by the scripts that source this one
# The programs that whole runs of the release program are measured against,
# built one way, and the counts of one run of each: sourced by bench/compare
# (wall times beside the counts) and tools/update-figures (the counts that
# the documents state).
#
#   bench_programs RELEASE_BUILD BIN WORK
#
# builds into BIN the C programs written for the comparison and the timer
# (bench/driver.c), copies every program that is measured into WORK and
# writes the inputs there, and fills the table of programs below, in the
# order every figure lists them:
#
#   bench_names              the programs' names
#   bench_status[NAME]       the exit status every run must end with
#   bench_input[NAME]        the input file
#   bench_path[NAME]         the program, in WORK
#   bench_label[NAME]        how a table names it
#   bench_steady[NAME]       1 when its counts are the same on every machine
#                            of this kind, 0 when they move with the machine's
#                            state: a dynamically linked program's loader
#                            reads the system's library cache
#                            (/etc/ld.so.cache), which every package installed
#                            changes, and the program's count of instructions
#                            with it
#
# The release build is the machine's own, linked against musl as shipped;
# its somma_glibc is the same program on the system C library
# (program/CMakeLists.txt).  A program's counts move with its name: a C
# library's start-up reads it (musl's takes more instructions for each "/"
# in it), and the strings that the kernel puts at the top of the stack move
# the stack's start within its page.  WORK is therefore a folder whose name
# has the same shape in every measurement (bench_work_dir's), and the
# programs run from there.

# Makes the folder WORK for bench_programs and prints its name, one of the
# same shape in every measurement: under /tmp, whatever TMPDIR says, and as
# long as mktemp makes it.
bench_work_dir() {
  mktemp -d /tmp/somma-run.XXXXXXXXXX
}

bench_programs() {
  local build=$1 bin=$2 work=$3 top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if ! grep -q '^SOMMA_MUSL:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
    ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    echo "bench: $build is no release build linked against musl" >&2
    return 1
  fi
  mkdir -p "$bin" "$work"
  bench_work=$work
  cc -O2 -Wall -Wextra -o "$bin/printf_sum" "$top/bench/printf_sum.c"
  cc -O2 -Wall -Wextra -static -o "$bin/raw_sum" "$top/bench/raw_sum.c"
  cc -O2 -Wall -Wextra -static -o "$bin/nothing" "$top/bench/nothing.c"
  musl-gcc -O2 -Wall -Wextra -static -o "$bin/nothing_musl" "$top/bench/nothing.c"
  # The kernel floor is the processor's (its folder, as the release build
  # chose it).
  local arch_dir
  arch_dir=$(sed -n 's/^SOMMA_ARCH_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
  cc -static -nostdlib -o "$bin/kernel_floor" "$arch_dir/kernel_floor.S"
  cc -O2 -Wall -Wextra -static -o "$bin/driver" "$top/bench/driver.c"
  local exe
  for exe in printf_sum raw_sum nothing nothing_musl kernel_floor; do
    cp "$bin/$exe" "$work/$exe"
  done
  cp "$build/program/somma" "$work/somma"
  cp "$build/program/somma_glibc" "$work/somma_glibc"

  # Ten numbers, one a line, a mix of lengths and signs with both ends of the
  # range, then the empty line the program waits for; the error run has
  # `abc` in place of the first.
  printf '12\n-7\n2147483647\n1\n-300\n45678\n0\n-2147483648\n99\n123456789\n\n' >"$work/normal.txt"
  printf 'abc\n-7\n2147483647\n1\n-300\n45678\n0\n-2147483648\n99\n123456789\n\n' >"$work/error.txt"

  bench_names=()
  declare -gA bench_status=() bench_input=() bench_path=() bench_label=() bench_steady=()
  local name status input path steady label
  while IFS='|' read -r name status input path steady label; do
    bench_names+=("$name")
    bench_status[$name]=$status
    bench_input[$name]=$work/$input.txt
    bench_path[$name]=$work/$path
    bench_label[$name]=$label
    bench_steady[$name]=$steady
  done <<EOF
somma|0|normal|somma|1|somma (musl)
somma_abc|106|error|somma|1|somma with \`abc\` as the first number (the report)
somma_glibc|0|normal|somma_glibc|1|somma against the system C library (\`-DSOMMA_MUSL=OFF\`)
somma_glibc_abc|106|error|somma_glibc|1|the same, with \`abc\`
printf_sum|0|normal|printf_sum|0|the same job in C with stdio, dynamically linked
raw_sum|0|normal|raw_sum|1|the same job in C with raw \`read\`/\`write\`, static
nothing|0|normal|nothing|1|a static C program that does nothing, system C library
nothing_musl|0|normal|nothing_musl|1|the same against musl
kernel_floor|0|normal|kernel_floor|1|the kernel floor
EOF

  # The same bytes from all four summing programs on the normal input.
  local p
  for p in somma somma_glibc printf_sum raw_sum; do
    bench_run "$p" "${bench_path[$p]}" || return 1
    cp "$work/$p.out" "$work/check.$p"
  done
  for p in somma_glibc printf_sum raw_sum; do
    cmp "$work/check.somma" "$work/check.$p" || return 1
  done
}

# Runs WORDS... as every measurement runs a program: in WORK, whose name has
# one length (the system C library's start-up takes more or fewer
# instructions with the working folder), with no descriptor open but the
# standard three (one that a caller leaves open, as ctest does, moves every
# descriptor the program opens), and the environment
# `env -i PATH=/usr/bin:/bin`.
bench_exec() {
  (
    cd "$bench_work" || exit 126
    for fd in "/proc/$BASHPID/fd/"*; do
      fd=${fd##*/}
      if ((fd > 2)); then
        eval "exec $fd>&-"
      fi
    done
    exec env -i PATH=/usr/bin:/bin "$@"
  )
}

# Runs NAME's program as every measurement does (bench_exec): its input
# from its file, its output and its standard error to regular files
# (WORK/NAME.out and NAME.err: on a device the program writes each line as
# it ends, and the device test takes another turn), and the words of a
# measuring tool (WORDS...) before it.  Fails unless it ends with its
# status.
bench_run() {
  local name=$1 rc
  shift
  bench_exec "$@" <"${bench_input[$name]}" >"$bench_work/$name.out" 2>"$bench_work/$name.err" &&
    rc=0 || rc=$?
  if ((rc != bench_status[$name])); then
    echo "bench: $name ended with status $rc under $1, not ${bench_status[$name]}:" >&2
    cat "$bench_work/$name.err" >&2
    return 1
  fi
}

# The counts of one run of NAME, into OUT: "NAME instructions calls", the
# instructions as callgrind's total Ir (deterministic; none for the kernel
# floor, whose three instructions end in the exit), the calls as strace -c's
# total, which counts execve and not the exit_group that ends the run.
# callgrind's profile stays in OUT.callgrind.
bench_counts() {
  local name=$1 out=$2 exe=${bench_path[$1]} ir calls
  bench_run "$name" valgrind --quiet --tool=callgrind --callgrind-out-file="$out.callgrind" \
    "$exe" || return 1
  bench_run "$name" strace -f -c -o "$out.strace" "$exe" || return 1
  ir=$(awk '/^summary:/ { print $2 }' "$out.callgrind")
  calls=$(awk '$NF == "total" { print $4 }' "$out.strace")
  echo "$name $ir $calls" >"$out"
}

# Each system call of one run of NAME in order, one a line, into OUT, by
# its name and at most three leading arguments that mean the same in every
# run (a constant, a number, a signal set, a file under /proc), up
# to the first that does not (an address, a structure, a buffer):
# `fstat(1)`, `rt_sigaction(SIGSEGV)`, `mmap(NULL, 4096, PROT_READ)`,
# `execve`.  exit_group ends the list.
bench_calls() {
  local name=$1 out=$2
  bench_run "$name" strace -o "$out.strace" "${bench_path[$name]}" || return 1
  perl -ne '
    next unless /^([a-z_0-9]+)\((.*)$/;
    my ($call, $rest) = ($1, $2);
    my @kept;
    while (@kept < 3 && $rest =~ s/^(\[[A-Z0-9_ ]*\]|"\/proc\/[^"]*"|[A-Z][A-Z0-9_|]*|[0-9]+)(, |\))//) {
      push @kept, $1;
      last if $2 eq ")";
    }
    print @kept ? "$call(" . join(", ", @kept) . ")\n" : "$call\n";
  ' "$out.strace" >"$out"
}

# The page faults of NAME... from the exec on (the timer's count, wait4's
# minor faults less those of its copy before the exec), into OUT: "NAME
# faults" a line.  Address-space randomisation off (setarch -R): a random
# place of the stack's start within its page moves a count by one now and
# then (measured: 2, 3 or 4 for the kernel floor, 3 in most runs); without
# it every run gives the same count, that of most runs with it.  The timer
# runs the programs RUNS times, interleaved; the count is their median, and
# a run that differs from it is said on standard error.
bench_faults() {
  local bin=$1 runs=$2 out=$3 entries=() name
  shift 3
  for name in "$@"; do
    entries+=("$name:${bench_status[$name]}:${bench_input[$name]}:${bench_path[$name]}")
  done
  mkdir -p "$out.runs"
  # The timer's standard error is its programs' too: a regular file, as in
  # every other run.
  if ! bench_exec setarch "$(uname -m)" -R "$bin/driver" "$runs" "$out.runs" "${entries[@]}" \
    >"$out.driver" 2>"$out.err"; then
    cat "$out.err" >&2
    return 1
  fi
  awk '$1 == "floor" { next }
    $12 != $11 || $13 != $11 {
      printf "bench: the page faults of %s differ between runs: %d to %d, median %d\n", $1, $12, $13,
        $11 >"/dev/stderr"
    }
    { print $1, $11 }' "$out.driver" >"$out"
}
