#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program costs while nothing sounds: headless in real time with the emulated board
# playing to a JACK dummy server (no sound card needed), for SECONDS of wall time after start-up.
# Reports the CPU time used (user + system, from /proc/PID/stat) as a share of one core, i.e. the
# ratio against real time measured over the same window, and beside it the same for the smallest
# JACK client playing silence to the same server in the same run (bench/emulation/jack_tone), as
# min/median/max of RUNS runs, with the machine's load average.
#
# Usage: bench/rest_cpu.sh [BUILD_DIR] (SECONDS=20 RUNS=3 by default)
set -eu
build=${1:-build}
seconds=${SECONDS_AT_REST:-20}
runs=${RUNS:-3}
bin=$build/src/sidpanel
tone=$build/bench/emulation/jack_tone
[ -x "$bin" ] || { echo "rest_cpu: $bin not built" >&2; exit 1; }
[ -x "$tone" ] || { echo "rest_cpu: $tone not built" >&2; exit 1; }
command -v jackd >/dev/null || { echo "rest_cpu: jackd not installed (skipped)"; exit 0; }

work=$(mktemp -d)
server="sidpanel-rest-$$"
jackpid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$jackpid" ] && kill "$jackpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

jackd -n "$server" -d dummy -r 48000 -p 64 >"$work/jackd.log" 2>&1 &
jackpid=$!
export JACK_DEFAULT_SERVER="$server"
# Ready once a client can talk to it.
i=0
until jack_lsp >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -gt 100 ] && { echo "rest_cpu: jackd did not start" >&2; cat "$work/jackd.log" >&2; exit 1; }
  sleep 0.1
done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The share of one core the process $pid uses over $seconds, from 2 s after its start.
measure() {
  sleep 2  # past start-up: the rest is what is measured
  t0=$(cpu_ticks "$pid")
  w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  w1=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  share=$(awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$ticks" \
    'BEGIN { printf "%.2f", 100 * (b - a) / hz / (w1 - w0) }')
}
results=""
references=""
r=0
while [ $r -lt "$runs" ]; do
  r=$((r + 1))
  mkdir -p "$work/home$r" && cp -r "$(dirname "$0")/../Presets/." "$work/home$r/"
  # The script keeps the run alive, silent, past the measuring window.
  printf 'wait %d\n' $(((seconds + 5) * 1000)) |
    HOME="$work/home$r" XDG_CONFIG_HOME="$work/home$r" "$bin" --headless --realtime \
      --port emulated --audio jack --preset-dir "$work/home$r" >/dev/null 2>"$work/err$r" &
  pid=$!
  measure
  results="$results $share"
  # The reference, right after it on the same server: its standard input stays open while it
  # is measured.
  sleep $((seconds + 5)) | "$tone" --silent >/dev/null 2>"$work/tone$r" &
  pid=$!
  measure
  references="$references $share"
done
load=$(cut -d' ' -f1-3 /proc/loadavg)
spread() {
  echo "$1" | tr ' ' '\n' | grep . | sort -n | awk '
    { v[NR] = $1 }
    END { printf "%s min, %s median, %s max", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
ratios=$(paste -d' ' <(echo "$results" | tr ' ' '\n' | grep .) \
  <(echo "$references" | tr ' ' '\n' | grep .) |
  awk '{ printf "%.2f ", ($2 > 0 ? $1 / $2 : 0) }')
echo "headless --realtime at rest (emulated board, JACK dummy, 64 frames, ${seconds} s, $runs runs):"
echo "  sidpanel: CPU / real time = $(spread "$results") % of one core"
echo "  jack_tone --silent (the smallest JACK client, same server): $(spread "$references") % of one core"
echo "  sidpanel / jack_tone (ratio): $(spread "$ratios")"
echo "  load average $load ($(nproc) cores)"
