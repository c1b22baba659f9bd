#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program costs while nothing sounds: headless in real time with the emulated board
# playing to a JACK dummy server (no sound card needed), for SECONDS of wall time after start-up.
# Reports the CPU time used (user + system, from /proc/PID/stat) as a share of one core, i.e. the
# ratio against real time measured over the same window, as min/median/max of RUNS runs, with the
# machine's load average beside it.
#
# Usage: bench/rest_cpu.sh [BUILD_DIR] (SECONDS=20 RUNS=3 by default)
set -eu
build=${1:-build}
seconds=${SECONDS_AT_REST:-20}
runs=${RUNS:-3}
bin=$build/src/sidpanel
[ -x "$bin" ] || { echo "rest_cpu: $bin not built" >&2; exit 1; }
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
results=""
r=0
while [ $r -lt "$runs" ]; do
  r=$((r + 1))
  mkdir -p "$work/home$r" && cp -r "$(dirname "$0")/../Presets/." "$work/home$r/"
  # The script keeps the run alive, silent, past the measuring window.
  printf 'wait %d\n' $(((seconds + 5) * 1000)) |
    HOME="$work/home$r" XDG_CONFIG_HOME="$work/home$r" "$bin" --headless --realtime \
      --port emulated --audio jack --preset-dir "$work/home$r" >/dev/null 2>"$work/err$r" &
  pid=$!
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
  results="$results $share"
done
load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "$results" | tr ' ' '\n' | grep . | sort -n | awk -v load="$load" -v s="$seconds" '
  { v[NR] = $1 }
  END {
    printf "headless --realtime at rest (emulated board, JACK dummy, 64 frames, %d s): ", s
    printf "CPU / real time = %s %% min, %s %% median, %s %% max of one core over %d runs; load %s\n",
      v[1], v[int((NR + 1) / 2)], v[NR], NR, load
  }'
