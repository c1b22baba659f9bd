#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The source tarball, OUT_DIR/sidpanel-VERSION.tar.gz, the same bytes from the same commit:
#   make-dist.sh SOURCE_DIR OUT_DIR VERSION [FALLBACK_EPOCH]
# It holds the files git tracks (in a checkout; else every file but builds, version control and
# scratch), in name order (sorted here: tar sorts only what it recurses into), owned by 0/0, each
# with the time SOURCE_DATE_EPOCH, else the last commit's, else FALLBACK_EPOCH; gzip -n leaves the
# archive's own name and time out.
set -euo pipefail
source=$1 out=$2 version=$3 fallback=${4:-}
name=sidpanel-$version

epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ] && git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  epoch=$(git -C "$source" log -1 --format=%ct)
fi
epoch=${epoch:-$fallback}
[[ $epoch =~ ^[0-9]+$ ]] || { echo "make-dist: no time for the archive (set SOURCE_DATE_EPOCH)" >&2; exit 2; }

list=$(mktemp)
trap 'rm -f "$list" "$out/$name.tar.gz.tmp"' EXIT
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  # Files deleted in the working tree but not yet in the index are left out.
  (cd "$source" && git ls-files -z | while IFS= read -r -d '' f; do
     [ -e "$f" ] && printf '%s\0' "$f"
   done) | LC_ALL=C sort -z >"$list"
else
  (cd "$source" && find . -type f ! -path './.git/*' ! -path './build*/*' ! -path './out/*' \
     ! -name '*.wav' ! -path './fuzz/corpus-work/*' ! -path '*/__pycache__/*' -printf '%P\0') | LC_ALL=C sort -z >"$list"
fi

mkdir -p "$out"
tar --create --format=gnu --transform="s|^|$name/|" --owner=0 --group=0 --numeric-owner \
    --mtime="@$epoch" --mode='u+rw,go-w,a+rX' --directory="$source" --no-recursion --null \
    --files-from="$list" |
  gzip -9 -n >"$out/$name.tar.gz.tmp"
mv "$out/$name.tar.gz.tmp" "$out/$name.tar.gz"
echo "$out/$name.tar.gz"
