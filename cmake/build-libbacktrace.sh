#!/bin/sh
# Builds libbacktrace for HOST with the C compiler CC from GCC's source
# tarball, with any further settings (VAR=value) handed to its configure
# as they are: only its own
# folder, GCC's shared include/ and the autoconf helpers its configure looks
# for beside it are extracted.  Leaves lib/libbacktrace.a, include/backtrace.h
# (with the gstdint.h it includes) and LICENSE (the library's licence,
# from its own header) in DEST.
# Usage: build-libbacktrace.sh TARBALL TOPDIR HOST CC DEST [VAR=value...]
set -eu
tarball=$1 top=$2 host=$3 cc=$4 dest=$5
shift 5

work=$dest/work
rm -rf "$work" "$dest/lib" "$dest/include" "$dest/LICENSE"
mkdir -p "$work/build" "$dest/lib" "$dest/include"
tar -xJf "$tarball" -C "$work" --strip-components=1 \
  "$top/libbacktrace" "$top/include" "$top/config.guess" "$top/config.sub" \
  "$top/install-sh" "$top/ltmain.sh" "$top/missing"
cd "$work/build"
../libbacktrace/configure --host="$host" CC="$cc" CFLAGS="-O2" "$@" >configure.log 2>&1 ||
  { cat configure.log; exit 1; }
# A static archive links nothing: libtool would put the libraries that
# configure's link tests were given (LIBS) into it as members.
make libbacktrace.la LIBS= >make.log 2>&1 || { cat make.log; exit 1; }
cp .libs/libbacktrace.a "$dest/lib/"
# backtrace.h includes the gstdint.h that configure wrote, off glibc.
cp ../libbacktrace/backtrace.h gstdint.h "$dest/include/"
# The licence is the comment that opens each of its files.
sed -n '1,/\*\//p' ../libbacktrace/backtrace.h >"$dest/LICENSE"
