#!/usr/bin/env bash
# Every test of a build carries as a label the folder of tests/ it comes
# from, so that ctest -L <folder> runs that folder's tests and ctest
# --print-labels lists the folders: no test is without one.
#
#   labels_test.sh CTEST BUILD_DIR FOLDER...
set -uo pipefail
ctest=$1 build=$2
shift 2
folders=$(IFS='|' && echo "$*")
unlabelled=$(cd "$build" && "$ctest" -N -LE "^($folders)\$")
if ! grep -qx 'Total Tests: 0' <<<"$unlabelled"; then
  echo "tests with no folder's label (one of $*):"
  grep -E '^ *Test +#' <<<"$unlabelled"
  exit 1
fi
labels=$(cd "$build" && "$ctest" --print-labels | sed -n 's/^  //p')
echo "every test labelled with its folder; the labels: $(paste -sd' ' <<<"$labels")"
