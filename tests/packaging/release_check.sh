#!/usr/bin/env bash
# Checks a release folder as a user who downloads it would: SHA256SUMS
# covers every other file and sha256sum -c passes; there is a .deb and an
# .rpm for each Linux target and a zip for each Windows target, and nothing
# else but the source tarball and the source RPM, which every RPM names as
# its source and which holds the tarball; every package's changelog names every
# architecture the folder has; each zip unpacks into its one top folder;
# the tarball holds exactly the files its commit tracks (the commit that
# git archive records in it), under one top folder; and the machine's own
# Debian package prints the reports that the tarball's documents show.  tools/release runs it on dist/.
#   release_check.sh DIST TARGET...   (each TARGET "<preset> TAB <family> TAB <architecture>",
#                                      as tools/targets.cmake lists them)
set -uo pipefail
dist=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
version=$(sed -n 's/^set(SOMMA_VERSION \(.*\))$/\1/p' "$source_dir/packaging/CMakeLists.txt")

if (cd "$dist" && sha256sum --quiet -c SHA256SUMS); then
  ok "sha256sum -c SHA256SUMS"
else
  fail "sha256sum -c SHA256SUMS"
fi
find "$dist" -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort >"$work/files"
awk '{ sub(/^\*/, "", $2); print $2 }' "$dist/SHA256SUMS" | sort >"$work/summed"
expect_same "SHA256SUMS covers every other file of $dist" "$work/files" "$work/summed"

# What the targets' list says the folder holds.
architectures=()
for target in "$@"; do
  IFS=$'\t' read -r _ _ architecture <<<"$target"
  architectures+=("$architecture")
done
if ((${#architectures[@]} == 0)); then
  fail "no target named"
fi
{
  echo "somma-$version.tar.gz"
  for target in "$@"; do
    IFS=$'\t' read -r _ family architecture <<<"$target"
    if [ "$family" = linux ]; then
      echo "somma_${version}_$architecture.deb"
    else
      echo "somma-$version-$architecture.zip"
    fi
  done
} | sort >"$work/expected-named"
grep -v '\.rpm$' "$work/files" >"$work/named"
expect_same "a .deb for each Linux target, a zip for each Windows one, the tarball" \
  "$work/expected-named" "$work/named"
debs=$(grep -c '\.deb$' "$work/files")
rpms=$(grep -v '\.src\.rpm$' "$work/files" | grep -c '\.rpm$')
if [ "$rpms" -eq "$debs" ]; then
  ok "an .rpm for each .deb ($rpms)"
else
  fail "$rpms .rpm files for $debs .deb files"
fi

# changelog_names NAME FILE: FILE names every architecture of the list.
changelog_names() {
  local missing="" architecture
  for architecture in "${architectures[@]}"; do
    grep -qw -- "$architecture" "$2" || missing="$missing $architecture"
  done
  if [ -z "$missing" ]; then
    ok "$1 names ${architectures[*]}"
  else
    fail "$1 does not name$missing"
  fi
}
for deb in "$dist"/*.deb; do
  [ -e "$deb" ] || continue
  rm -rf "$work/root"
  dpkg-deb -x "$deb" "$work/root"
  zcat "$work/root/usr/share/doc/somma/changelog.gz" >"$work/changelog"
  changelog_names "$(basename "$deb")'s changelog.gz" "$work/changelog"
done
for rpm in "$dist"/*.rpm; do
  [ -e "$rpm" ] || continue
  rpm -qp --changelog "$rpm" >"$work/changelog" 2>/dev/null
  changelog_names "$(basename "$rpm")'s changelog" "$work/changelog"
done

# The source RPM: named by every RPM, holding the tarball of the folder.
sources_named=$(for rpm in "$dist"/*.rpm; do
  [[ $rpm == *.src.rpm ]] || rpm -qp --queryformat '%{SOURCERPM}\n' "$rpm" 2>/dev/null
done | sort -u)
if [ -n "$sources_named" ] && [ "$(wc -l <<<"$sources_named")" -eq 1 ] &&
  [ -f "$dist/$sources_named" ]; then
  ok "every RPM names $sources_named as its source, and the folder holds it"
  mkdir "$work/srpm"
  (cd "$work/srpm" && rpm2cpio "$dist/$sources_named" | cpio -idm --quiet)
  expect_same "$sources_named holds the release's tarball" "$dist/somma-$version.tar.gz" \
    "$work/srpm/somma-$version.tar.gz"
else
  fail "the RPMs name as their source: ${sources_named:-nothing}, which the folder does not hold"
fi

for zip in "$dist"/*.zip; do
  [ -e "$zip" ] || continue
  top=$(basename "$zip" .zip)
  others=$(unzip -Z1 "$zip" | grep -v "^$top/")
  if [ -z "$others" ]; then
    ok "$(basename "$zip"): every entry under $top/"
  else
    fail "$(basename "$zip"): entries outside $top/: $others"
  fi
done

tarball=$dist/somma-$version.tar.gz
tar -tzf "$tarball" | grep -v '/$' | sort >"$work/entries"
commit=$(gzip -dc "$tarball" | git get-tar-commit-id)
git -C "$source_dir" ls-tree -r --name-only "$commit" | sed "s|^|somma-$version/|" | sort \
  >"$work/tracked"
expect_same "$(basename "$tarball"): exactly the files of commit $commit under somma-$version/" \
  "$work/tracked" "$work/entries"
mkdir "$work/sources"
tar -xzf "$tarball" -C "$work/sources"

# The README's example report, as the machine's own package prints it.
own=$dist/somma_${version}_$(dpkg --print-architecture).deb
if [ -e "$own" ]; then
  rm -rf "$work/root"
  dpkg-deb -x "$own" "$work/root"
  if "$work/sources/somma-$version/tools/update-examples" --check "$(dpkg --print-architecture)" \
    "$work/root/usr/bin/somma"; then
    ok "the documents' $(dpkg --print-architecture) reports are what $(basename "$own") prints"
  else
    fail "the documents' example reports differ from what $(basename "$own") prints"
  fi
fi

echo "$failed failed"
[ "$failed" -eq 0 ]
