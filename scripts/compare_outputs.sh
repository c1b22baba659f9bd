#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Old against new: builds two commits (release build, one git worktree of each under the work
# directory), runs the same headless scripts and command lines with each, and compares what they
# put out byte for byte: standard output and error, exit status, bus traces, WAV renders and every
# file written in the sound directory (history versions by their content, not their time stamp).
#
#   scripts/compare_outputs.sh OLD_COMMIT NEW_COMMIT
#
# Exit status 0: every output identical; 1: some differ (listed, with the first lines of each
# difference); 2: a build or usage failure. The inputs are fixed: the scripts in scripts/compare/
# of the tree this script runs from, and the sound directory of OLD_COMMIT's Presets/ (so a change
# of the factory sounds does not show up as a change of behaviour).
# SIDPANEL_COMPARE_DIR (default /tmp/sidpanel-compare) keeps the builds by commit, so a second run
# against the same commit builds nothing; JOBS (default 8) is the build's job count.
set -u -o pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 OLD_COMMIT NEW_COMMIT" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel) || exit 2
work=${SIDPANEL_COMPARE_DIR:-/tmp/sidpanel-compare}
jobs=${JOBS:-8}
mkdir -p "$work"

resolve() { git -C "$repo" rev-parse --verify --quiet "$1^{commit}"; }
old=$(resolve "$1") || { echo "$0: no commit $1" >&2; exit 2; }
new=$(resolve "$2") || { echo "$0: no commit $2" >&2; exit 2; }

# build HASH: prints the program's path once it is built (or was built before).
build() {
  local hash=$1 src=$work/src-$1 bin=$work/build-$1
  # The checkout stays: a program built from it takes its factory sounds from there.
  if [ ! -d "$src" ]; then
    git -C "$repo" worktree add --detach "$src" "$hash" >&2 || return 1
  fi
  if [ ! -x "$bin/src/sidpanel" ]; then
    cmake -S "$src" -B "$bin" -DCMAKE_BUILD_TYPE=Release -DSIDPANEL_BUILD_TESTS=OFF \
      -DSIDPANEL_BUILD_BENCH=OFF >"$work/configure-$hash.log" 2>&1 ||
      { echo "$0: configuring $hash failed, see $work/configure-$hash.log" >&2; return 1; }
    cmake --build "$bin" --target sidpanel -j "$jobs" >"$work/build-$hash.log" 2>&1 ||
      { echo "$0: building $hash failed, see $work/build-$hash.log" >&2; return 1; }
  fi
  echo "$bin/src/sidpanel"
}

old_bin=$(build "$old") || exit 2
new_bin=$(build "$new") || exit 2

sounds=$work/sounds-$old
if [ ! -d "$sounds" ]; then
  mkdir -p "$sounds.part" && git -C "$repo" archive "$old" Presets | tar -x -C "$sounds.part" &&
    mv "$sounds.part" "$sounds" || { echo "$0: no Presets/ in $old" >&2; exit 2; }
fi

# What a run leaves that is not behaviour: the case's own directory, process ids in temporary
# names, and the wall-clock stamps of history versions.
normalize() {
  sed -i -E -e "s#$2#DIR#g" -e "s#$(dirname "$2")#OUT#g" -e 's#(tmp|new)-[0-9]+#\1-PID#g' \
    -e 's#[0-9]{8}T[0-9]{6}\.[0-9]{3}Z#STAMP#g' -e 's#(process|PID|pid) [0-9]+#\1 N#g' "$1"
}

# files DIR: one line per file below DIR: its path and the md5 of its contents (time stamps taken
# out of both: history versions are named by the wall clock, and the unsaved note names one).
files() {
  (cd "$1" && find . -type f ! -name .lock | while read -r f; do
    echo "$f $(sed -E 's#[0-9]{8}T[0-9]{6}\.[0-9]{3}Z#STAMP#g' "$f" | md5sum | cut -c1-32)"
  done | sed -E 's#[0-9]{8}T[0-9]{6}\.[0-9]{3}Z#STAMP#g' | sort)
}

# run_case BIN OUT NAME ARGS...: one run of the program in a fresh sound directory and home.
run_case() {
  local bin=$1 out=$2 name=$3
  shift 3
  local d=$out/$name
  mkdir -p "$d/home" "$d/cfg" "$d/data"
  cp -r "$sounds/Presets" "$d/presets"
  (cd "$d" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$d/home" XDG_CONFIG_HOME="$d/cfg" \
    XDG_DATA_HOME="$d/data" XDG_RUNTIME_DIR="$d" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$bin" "$@" >"$d/stdout" 2>"$d/stderr" </dev/null)
  echo $? >"$d/status"
  normalize "$d/stdout" "$d"
  normalize "$d/stderr" "$d"
  [ -f "$d/trace.txt" ] && normalize "$d/trace.txt" "$d"
  files "$d/presets" >"$d/files"
  files "$d/cfg" >"$d/config-files"
  rm -rf "$d/presets" "$d/home" "$d/data"
}

# run_all BIN OUT: every case.
run_all() {
  local bin=$1 out=$2 s n v
  rm -rf "$out"
  mkdir -p "$out"
  cp "$here/compare/midi.map" "$out/midi.map"
  for s in "$here"/compare/*.txt; do
    n=$(basename "$s" .txt)
    for v in pal ntsc8580 none; do
      local port=(--port emulated) wav=(--wav "$out/$n-$v/out.wav")
      [ $v = ntsc8580 ] && port=(--port emulated --clock ntsc --chip 8580)
      [ $v = none ] && { port=(--port none); wav=(); }
      run_case "$bin" "$out" "$n-$v" --headless --preset-dir "$out/$n-$v/presets" "${port[@]}" \
        --script "$s" --bus-trace "$out/$n-$v/trace.txt" "${wav[@]}"
    done
  done
  run_case "$bin" "$out" midimap --headless --port emulated --preset-dir "$out/midimap/presets" \
    --midi-map "$out/midi.map" --script "$here/compare/c_midi.txt" --bus-trace "$out/midimap/trace.txt"
  printf 'nonsense here\n' >"$out/bad.map"
  run_case "$bin" "$out" badmap --headless --port none --preset-dir "$out/badmap/presets" \
    --midi-map "$out/bad.map" --script "$here/compare/a_lfo.txt"
  run_case "$bin" "$out" help --help
  run_case "$bin" "$out" badport --headless --port direct:0x50
  run_case "$bin" "$out" badclock --headless --clock xyz
  run_case "$bin" "$out" badwav --headless --port emulated --wav "$out/x.mp9" --script "$here/compare/a_lfo.txt"
  run_case "$bin" "$out" nowav --headless --port none --wav "$out/nowav/x.wav" --script "$here/compare/a_lfo.txt"
  run_case "$bin" "$out" missingdir --headless --port none --preset-dir "$out/missingdir/none/deeper" \
    --script "$here/compare/a_lfo.txt"
  run_case "$bin" "$out" export --port none --preset-dir "$out/export/presets" \
    --export-bank Standard "$out/export/bank.zip"
  # An archive's members carry the time they were written: compare their names, sizes and bytes.
  if [ -f "$out/export/bank.zip" ]; then
    cp "$out/export/bank.zip" "$out/import.zip"
    (cd "$out/export" && unzip -Z1 bank.zip >members && unzip -p bank.zip | md5sum >contents &&
      unzip -Zl bank.zip | awk 'NF > 8 {print $4, $NF}' >sizes && rm bank.zip)
  fi
  run_case "$bin" "$out" import --port none --preset-dir "$out/import/presets" \
    --import-bank "$out/import.zip" Copy
}

echo "old $old: $old_bin"
echo "new $new: $new_bin"
run_all "$old_bin" "$work/out-old"
run_all "$new_bin" "$work/out-new"

differ=0
for d in "$work/out-old"/*/; do
  c=$(basename "$d")
  for f in $(cd "$d" && find . -type f | sort) $(cd "$work/out-new/$c" 2>/dev/null && find . -type f | sort); do
    echo "$f"
  done | sort -u | while read -r f; do
    a=$work/out-old/$c/$f b=$work/out-new/$c/$f
    if ! cmp -s "$a" "$b"; then
      echo "DIFFERS $c/${f#./}"
      case $f in
      *.wav) [ -f "$a" ] && [ -f "$b" ] && cmp "$a" "$b" | head -1 ;;
      *) diff "$a" "$b" 2>&1 | head -${DIFF_LINES:-8} | cut -c1-200 ;;
      esac
    fi
  done
done | tee "$work/differences.txt"
[ -s "$work/differences.txt" ] && differ=1
cases=$(ls "$work/out-old" | wc -l)
if [ $differ = 0 ]; then
  echo "identical: $cases cases"
else
  echo "$(grep -c '^DIFFERS' "$work/differences.txt") outputs differ in $cases cases (list: $work/differences.txt)"
fi
exit $differ
