#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The source tarball and the Debian package, each made twice from the same tree: the same bytes,
# every member with the commit's time (or SOURCE_DATE_EPOCH's), owned by 0/0, in name order.
#   reproducible_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/sidpanel-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT

epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ] && git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  epoch=$(git -C "$source" log -1 --format=%ct)
fi
[ -n "$epoch" ] || { echo "no commit and no SOURCE_DATE_EPOCH: nothing to compare the times with"; exit 0; }
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')

# Owners, times and order of a tar listing (tar tv --numeric-owner --utc).
check_members() {
  local what=$1 listing=$2
  awk -v when="$when" -v what="$what" '
    $2 != "0/0" { print what ": " $6 " is owned by " $2; bad = 1 }
    ($4 " " $5) != when { print what ": " $6 " has the time " $4 " " $5 ", not " when; bad = 1 }
    END { exit bad }' <<<"$listing" || fail "$what's members"
  diff <(awk '{print $6}' <<<"$listing") <(awk '{print $6}' <<<"$listing" | LC_ALL=C sort) \
    >/dev/null || fail "$what's members are not in name order"
}

# The tarball, twice, with the build's time in between gone by.
for n in 1 2; do
  env -u SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
    bash "$source/scripts/make-dist.sh" "$source" "$work/dist$n" "$version" >/dev/null
done
tarball=sidpanel-$version.tar.gz
cmp "$work/dist1/$tarball" "$work/dist2/$tarball" || fail "two tarballs of one tree differ"
# gzip -n: no name and no time (bytes 4 to 7) in the gzip header.
[ "$(od -An -tx1 -j4 -N4 "$work/dist1/$tarball" | tr -d ' ')" = 00000000 ] ||
  fail "the tarball's gzip header carries a time"
check_members tarball "$(tar tvzf "$work/dist1/$tarball" --numeric-owner --utc)"

# The package, twice; the files staged for it are touched in between (a rebuild's new times).
for n in 1 2; do
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb$n" \
     >"$work/cpack$n.log" 2>&1) || { cat "$work/cpack$n.log" >&2; fail "cpack"; }
  [ $n -eq 2 ] || touch "$build/data/changelog.gz" "$build/data/copyright"
done
deb=sidpanel_${version}_$(dpkg --print-architecture).deb
cmp "$work/deb1/$deb" "$work/deb2/$deb" || fail "two packages of one build differ"
mkdir "$work/ar" && (cd "$work/ar" && ar x "$work/deb1/$deb")
check_members "the package's data" "$(tar tvf "$work/ar"/data.tar.* --numeric-owner --utc |
                                       grep -v '/$')"
echo "reproducible test passed"
