#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every figure the README and docs/performance.md give, each as a ratio against its named
# reference measured in the same run on the same machine, with min/median/max over repeated runs
# and the machine's load before and after. `make bench` runs it.
#
# Usage: bench/figures.sh [BUILD_DIR]   (REPS=5 repetitions of each in-process benchmark)
set -u
build=${1:-build}
reps=${REPS:-5}
here=$(cd "$(dirname "$0")" && pwd)
status=0

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "sidpanel figures, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(load)"

# min/median/max of the column named $2 (a counter or real_time) in google benchmark's CSV for
# the benchmark whose name starts with $3, over its repetitions.
csv_spread() {
  awk -F, -v col="$2" -v name="$3" '
    /^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); if (h == col) c = i }; next }
    c && index($1, "\"" name) == 1 && $1 !~ /_(mean|median|stddev|cv)"$/ { print $c }' "$1" |
    sort -g | awk '
      { v[NR] = $1 }
      END {
        if (NR == 0) { print "(not measured)"; exit }
        printf "%.1f min, %.1f median, %.1f max (%d runs)", v[1], v[int((NR + 1) / 2)], v[NR], NR
      }'
}

# --- The chip emulation, against real time ------------------------------------------------------
emu=$build/bench/emulation/sidpanel_emulation_bench
if [ -x "$emu" ]; then
  csv=$(mktemp)
  "$emu" --benchmark_repetitions="$reps" --benchmark_format=csv \
    --benchmark_filter='BM_ChipAndBandLimit/0|BM_ChipAtRest|BM_HeadlessWav|BM_ViewChipFourCopies' \
    >"$csv" 2>/dev/null || status=1
  echo
  echo "== the chip emulation: seconds of sound per second of one core (x real time)"
  echo "  sounding chip, band-limited, output stage:     $(csv_spread "$csv" x_realtime BM_ChipAndBandLimit/0)"
  echo "  a chip at rest, run ahead:                     $(csv_spread "$csv" x_realtime BM_ChipAtRest/0)"
  echo "  the same chip at rest read cycle by cycle:     $(csv_spread "$csv" x_realtime BM_ChipAtRest/1)"
  echo "  headless render, port writes to a WAV file:    $(csv_spread "$csv" x_realtime BM_HeadlessWav)"
  echo "  the view's chip, four copies:                  $(csv_spread "$csv" x_realtime BM_ViewChipFourCopies)"
  rm -f "$csv"
fi

# --- Live sound through JACK, against the smallest JACK client ----------------------------------
timing=$build/bench/emulation/jack_timing
if [ -x "$timing" ] && command -v jackd >/dev/null; then
  echo
  echo "== start-up (jack_timing startup 7)"
  "$timing" startup 7 || status=1
  echo
  echo "== at rest (bench/rest_cpu.sh)"
  "$here/rest_cpu.sh" "$build" || status=1
  echo
  echo "== an edit to its sound, against the period (jack_timing latency 200)"
  "$timing" latency 200 | awk '
    { print }
    $1 ~ /^[0-9]+$/ && $3 == "ms" {
      period = $1 / 48.0
      printf "    p99 / period: %.2f at %d frames (period %.2f ms)\n", $4 / period, $1, period
    }' || status=1
  # The same edits made in the window (key presses through an X server of its own) beside the
  # headless ones of the same run; each row also in periods.
  if command -v Xvfb >/dev/null; then
    echo
    echo "== an edit to its sound, in the window and headless (jack_timing latency 200 --frames 64 --window)"
    "$timing" latency 200 --frames 64 --window || status=1
  fi
else
  echo
  echo "(JACK figures skipped: jack_timing not built or jackd not installed)"
fi

# --- The window and the view --------------------------------------------------------------------
# At rest, with the view open and at start-up, each against a minimal Qt window in the same run:
# bench/window_cost.sh (the window's figures go there).
if [ -x "$here/window_cost.sh" ]; then
  echo
  echo "== the window (bench/window_cost.sh)"
  "$here/window_cost.sh" "$build" || status=1
fi

# --- The rest of the benchmarks, as they print themselves ---------------------------------------
for b in "$build"/bench/sidpanel_bench "$build"/bench/*/*_bench; do
  [ -x "$b" ] || continue
  echo
  echo "== $b"
  "$b" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true || status=1
done

echo
echo "load average at the end: $(load)"
exit $status
