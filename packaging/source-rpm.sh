#!/usr/bin/env bash
# Makes the source RPM that every RPM of the release names as its source,
# somma-<version>-<release>.src.rpm, into OUT: the source tarball and the
# recipe that builds the RPM again from it (packaging/rpm-recipe.in, as a
# Linux build writes it into build/<preset>/packaging/somma.rpm-recipe).
# Dated as the packages are: SOURCE_DATE_EPOCH, the caller's or the
# tarball's packaging/source-date, so that two releases of one commit make
# the same bytes.  Prints the file's name.
#   source-rpm.sh RECIPE TARBALL OUT
set -euo pipefail
if (($# != 3)); then
  echo "usage: packaging/source-rpm.sh RECIPE TARBALL OUT" >&2
  exit 2
fi
recipe=$1 tarball=$2 out=$(cd "$3" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
mkdir "$top/SOURCES"
cp "$tarball" "$top/SOURCES/"
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(tar -xzOf "$tarball" --wildcards '*/packaging/source-date' | head -n 1)
  export SOURCE_DATE_EPOCH
fi
# rpmbuild names what it wrote: "Wrote: <path>".
rpmbuild -bs --define "_topdir $top" --define "_srcrpmdir $out" "$recipe" |
  sed -n 's/^Wrote: //p'
