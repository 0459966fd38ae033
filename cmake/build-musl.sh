#!/bin/sh
# Builds musl's static C library, its start files and its headers for HOST
# with the C compiler CC and the options CFLAGS, from musl's source tarball,
# whose top folder is TOP.  Leaves lib/libc.a, lib/crt1.o, lib/crti.o,
# lib/crtn.o and include/ in DEST, and the sources' COPYRIGHT beside them.
# The build folder is mapped away in what the compiler writes, so that the
# same tarball, compiler and options give the same files wherever it runs.
# Usage: build-musl.sh TARBALL TOP HOST CC CFLAGS DEST JOBS
set -eu
tarball=$1 top=$2 host=$3 cc=$4 cflags=$5 dest=$6 jobs=$7

work=$dest.work
rm -rf "$work" "$dest"
mkdir -p "$work" "$dest/lib"
tar -xzf "$tarball" -C "$work" --strip-components=1 "$top"
cd "$work"
./configure --host="$host" --target="$host" --prefix=/ --disable-shared CC="$cc" \
  CFLAGS="$cflags -ffile-prefix-map=$work=musl" >configure.log 2>&1 ||
  { cat configure.log; exit 1; }
make -j"$jobs" lib/libc.a lib/crt1.o lib/crti.o lib/crtn.o >make.log 2>&1 ||
  { cat make.log; exit 1; }
make DESTDIR="$dest" install-headers >>make.log 2>&1 || { cat make.log; exit 1; }
cp lib/libc.a lib/crt1.o lib/crti.o lib/crtn.o "$dest/lib/"
cp COPYRIGHT "$dest/"
cd "$dest"
rm -rf "$work"
