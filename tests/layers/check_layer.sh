#!/usr/bin/env bash
# check_layer.sh CXX HEADER --lower FLAGS... --upper FLAGS...
# Fails unless HEADER cannot be included with the lower layer's include
# flags and can be with the upper layer's.
set -uo pipefail
cxx=$1 header=$2
shift 2
lower=() upper=() into=
for arg in "$@"; do
  case $arg in
    --lower) into=lower ;;
    --upper) into=upper ;;
    *) if [[ $into == lower ]]; then lower+=("$arg"); else upper+=("$arg"); fi ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "%s"\n' "$header" >"$work/reach.cc"

if "$cxx" -std=c++20 -fsyntax-only "${lower[@]}" "$work/reach.cc" 2>"$work/lower.log"; then
  echo "FAIL: $header can be included from the lower layer"
  exit 1
fi
if ! grep -q "$header" "$work/lower.log"; then
  echo "FAIL: the lower layer's compile failed for another reason:"
  cat "$work/lower.log"
  exit 1
fi
if ! "$cxx" -std=c++20 -fsyntax-only "${upper[@]}" "$work/reach.cc" 2>"$work/upper.log"; then
  echo "FAIL: $header cannot be included from its own layer either:"
  cat "$work/upper.log"
  exit 1
fi
echo "ok: $header is out of the lower layer's reach"
