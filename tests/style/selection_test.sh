#!/usr/bin/env bash
# tools/check-style checks each file once, with the first build that
# compiles it, and each header of arch/ once, through a file of a build
# that reads it: in a small tree of its own with three builds, whose
# ninja logs say what each compile read (a processor's folder reached
# through a link, as the layers' include folders reach it), --list gives
# exactly the checks below.  (A build that lists a file first checks it,
# whatever the order of the lines.)
#
#   selection_test.sh SOURCE_DIR NINJA
set -uo pipefail
source=$1 ninja=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/textio" "$work/report" "$work"/arch/{one,two,three,generic}
cp "$source/tools/check-style" "$work/tools/"
touch "$work"/textio/{a,c}.cc "$work"/report/b.cc "$work"/arch/generic/g.h \
  "$work"/arch/one/h.h "$work"/arch/{two,three}/{h,k}.h

# build NAME PROCESSOR FILE:READ,READ... : a build whose compile database
# lists each FILE and whose ninja log records the files each compile read,
# arch/ through layers/arch, a link to the processor's folder.
build() {
  local dir=$work/build/$1 processor=$2 entry file reads sep=""
  shift 2
  mkdir -p "$dir/layers"
  ln -s "../../../arch/$processor" "$dir/layers/arch"
  printf 'rule cc\n  command = printf "%%s: %%s\\n" $out "$reads" >$out.d && touch $out\n' \
    >"$dir/build.ninja"
  printf '  depfile = $out.d\n  deps = gcc\n' >>"$dir/build.ninja"
  echo "[" >"$dir/compile_commands.json"
  for entry in "$@"; do
    file=${entry%%:*} reads=${entry#*:}
    printf '%s{ "directory": "%s", "command": "c++ -c %s", "file": "%s" }\n' "$sep" "$dir" \
      "$work/$file" "$work/$file" >>"$dir/compile_commands.json"
    sep=","
    printf 'build %s.o: cc ../../%s\n  reads = ../../%s %s\n' "${file//\//_}" "$file" "$file" \
      "$(tr ',' ' ' <<<"$reads")" >>"$dir/build.ninja"
  done
  echo "]" >>"$dir/compile_commands.json"
}
# The first build reads processor one's header and the generic one.  The
# second reads processor two's: a.cc both of them, b.cc one; a.cc is
# checked again, as it covers most.  The third compiles c.cc, which it is
# the first to list and which reads one of processor three's headers; of
# the others, a.cc and b.cc read one more each, so the first of them in
# order, b.cc, is checked again.  The fourth is not built: there is no
# record of what it read.
build first one "textio/a.cc:layers/arch/h.h,../../arch/generic/g.h" "report/b.cc:"
build second two "textio/a.cc:layers/arch/h.h,layers/arch/k.h,../../arch/generic/g.h" \
  "report/b.cc:layers/arch/h.h"
build third three "textio/a.cc:layers/arch/h.h,layers/arch/k.h" "report/b.cc:layers/arch/h.h" \
  "textio/c.cc:layers/arch/k.h"
build fourth one "textio/a.cc:layers/arch/h.h"
for dir in first second third; do
  "$ninja" -C "$work/build/$dir" >/dev/null || exit 1
done

listed=$(cd "$work" && tools/check-style --list build/first build/second build/third build/fourth 2>&1)
expected="clang-tidy: no header of arch/ through a build not built yet: build/fourth
build/first report/b.cc
build/first textio/a.cc
build/third textio/c.cc
build/second textio/a.cc
build/third report/b.cc"
if [[ $listed != "$expected" ]]; then
  echo "tools/check-style --list gave:"
  echo "$listed"
  echo "and not:"
  echo "$expected"
  exit 1
fi
echo "each file once, each header of arch/ once: $(grep -c '^build/' <<<"$listed") checks"
