#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# What the window costs, each figure beside a minimal Qt 6 window measured in the same run, under
# an X server of its own (Xvfb) and with a JACK dummy server at 64 frames for the sound:
#   rest   the window on the emulated board, nothing sounding, no view: CPU / real time of the
#          whole program, of the window's thread (and how often it wakes: context switches per
#          second) and of the other threads (sound, MIDI, the toolkit's X reader)
#   view   bench/window/lfo_timing --view (the view drawing 60 frames a second, the LFO gating
#          all three voices): the program's and the X server's CPU, against minimal_window
#          --animate (a plain 60 fps animation of the view's size); the LFO tick's p99
#   start  the time to the first window on the screen and the PSS 2 s later, sidpanel against
#          minimal_window, runs alternating, min/median/max
#
# Usage: bench/window_cost.sh [BUILD_DIR] [rest|view|start|all]
#        (SECONDS_MEASURED=10, RUNS=3, START_RUNS=10 by default; JACK_PORT_MAX=N starts the JACK
#        server with --port-max N, which sets the size of the segment every client locks)
set -eu
build=${1:-build}
what=${2:-all}
seconds=${SECONDS_MEASURED:-10}
runs=${RUNS:-3}
start_runs=${START_RUNS:-10}
bin=$build/src/sidpanel
benchdir=$build/bench/window
for f in "$bin" "$benchdir/minimal_window" "$benchdir/map_watch" "$benchdir/lfo_timing"; do
  [ -x "$f" ] || { echo "window_cost: $f not built (skipped)"; exit 0; }
done
for c in Xvfb jackd xdotool; do
  command -v $c >/dev/null || { echo "window_cost: $c not installed (skipped)"; exit 0; }
done

work=$(mktemp -d)
server="sidpanel-wcost-$$"
xpid=""
jackpid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$jackpid" ] && kill "$jackpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The X server picks a free display and says which.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/displayfd" 2>"$work/xvfb.log" &
xpid=$!
read -r display <"$work/displayfd"
export DISPLAY=":$display"
jackd -n "$server" ${JACK_PORT_MAX:+-p "$JACK_PORT_MAX"} -d dummy -r 48000 -p 64 >"$work/jackd.log" 2>&1 &
jackpid=$!
export JACK_DEFAULT_SERVER="$server"
i=0
until jack_lsp >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -gt 100 ] && { echo "window_cost: jackd did not start" >&2; exit 1; }
  sleep 0.1
done
home=$work/home
mkdir -p "$home" && cp -r "$(dirname "$0")/../Presets/." "$home/"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
sidpanel() { exec "$bin" --port emulated --audio jack --preset-dir "$home" "$@"; }

hz=$(getconf CLK_TCK)
load() { cut -d' ' -f1-3 /proc/loadavg; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# min/median/max of the numbers on standard input.
spread() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
wait_mapped() {
  i=0
  until xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 300 ] && { echo "window_cost: no window from pid $1" >&2; return 1; }
    sleep 0.1
  done
}
# Per thread: "name ticks switches", one line each (name with spaces joined).
threads() {
  for t in /proc/"$1"/task/*; do
    name=$(tr ' ' '_' <"$t/comm")
    cpu=$(awk '{print $14 + $15}' "$t/stat")
    sw=$(awk '/ctxt_switches/ { s += $2 } END { print s }' "$t/status")
    echo "$name $(basename "$t") $cpu $sw"
  done
}

rest() {
  : >"$work/rest"
  r=0
  while [ $r -lt "$runs" ]; do
    r=$((r + 1))
    sidpanel >/dev/null 2>"$work/err" &
    pid=$!
    wait_mapped "$pid"
    sleep 3
    threads "$pid" >"$work/t0"
    w0=$(date +%s.%N)
    sleep "$seconds"
    threads "$pid" >"$work/t1"
    w1=$(date +%s.%N)
    main=$pid
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    # The window's thread is the main one (its id is the process's); the other threads are the
    # sound's (ours and the JACK client library's, which carry the program's name), MIDI's and the
    # toolkit's event reader.
    awk -v pid="$main" -v w0="$w0" -v w1="$w1" -v hz="$hz" '
      NR == FNR { cpu[$2] = $3; sw[$2] = $4; next }
      { dc = $3 - cpu[$2]; ds = $4 - sw[$2]; all += dc
        if ($2 == pid) { win += dc; wake += ds } else other += dc }
      END { t = w1 - w0
        printf "%.2f %.2f %.2f %.0f\n", 100 * all / hz / t, 100 * other / hz / t,
          100 * win / hz / t, wake / t }' "$work/t0" "$work/t1" >>"$work/rest"
  done
  echo "window at rest (emulated board, JACK dummy 64 frames, nothing sounding, no view, $seconds s, $runs runs; min / median / max):"
  echo "  whole program      $(cut -d' ' -f1 "$work/rest" | spread) % of one core"
  echo "  the window's thread $(cut -d' ' -f3 "$work/rest" | spread) %, waking $(cut -d' ' -f4 "$work/rest" | spread) times a second"
  echo "  the other threads  $(cut -d' ' -f2 "$work/rest" | spread) % (sound, MIDI, the toolkit's X reader)"
  echo "  load $(load)"
}

# CPU of pid $1 and of the X server over $seconds, from 3 s after the start: "program x".
cpu_pair() {
  sleep 3
  a0=$(ticks "$1"); x0=$(ticks "$xpid"); w0=$(date +%s.%N)
  sleep "$seconds"
  a1=$(ticks "$1"); x1=$(ticks "$xpid"); w1=$(date +%s.%N)
  awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v w0="$w0" -v w1="$w1" -v hz="$hz" \
    'BEGIN { printf "%.2f %.2f\n", 100 * a / hz / (w1 - w0), 100 * x / hz / (w1 - w0) }'
}

view() {
  : >"$work/view"; : >"$work/mini"; : >"$work/p99"
  r=0
  while [ $r -lt "$runs" ]; do
    r=$((r + 1))
    "$benchdir/minimal_window" --animate >/dev/null 2>&1 &
    pid=$!
    cpu_pair "$pid" >>"$work/mini"
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    "$benchdir/lfo_timing" --view --seconds $((seconds + 4)) >"$work/lfo" 2>"$work/err" &
    pid=$!
    cpu_pair "$pid" >>"$work/view"
    wait "$pid" || { cat "$work/err" >&2; exit 1; }
    pid=""
    awk '/interval p99 / { print $3 }' "$work/lfo" >>"$work/p99"
  done
  echo "the view at 60 frames a second (lfo_timing --view) against minimal_window --animate, $seconds s, $runs runs (min / median / max):"
  echo "  program            $(cut -d' ' -f1 "$work/view" | spread) % of one core (minimal window: $(cut -d' ' -f1 "$work/mini" | spread) %)"
  echo "  X server           $(cut -d' ' -f2 "$work/view" | spread) % (with the minimal window: $(cut -d' ' -f2 "$work/mini" | spread) %)"
  paste -d' ' "$work/view" "$work/mini" | awk '{ print ($3 > 0 ? $1 / $3 : 0) }' >"$work/ratio"
  echo "  program / minimal  $(spread <"$work/ratio" | awk '{ printf "%.2f / %.2f / %.2f", $1, $3, $5 }')"
  echo "  LFO tick p99       $(spread <"$work/p99") ms"
  echo "  load $(load)"
}

start() {
  : >"$work/ms"; : >"$work/mms"
  r=0
  while [ $r -lt "$start_runs" ]; do
    r=$((r + 1))
    "$benchdir/map_watch" --pss-after 2000 "$benchdir/minimal_window" >>"$work/mms"
    "$benchdir/map_watch" --pss-after 2000 "$bin" --port emulated --audio jack \
      --preset-dir "$home" >>"$work/ms" 2>"$work/err"
  done
  paste -d' ' "$work/ms" "$work/mms" | awk '{ print $1 / $4 }' >"$work/ratio"
  echo "start-up to the first window mapped, $start_runs runs alternating (min / median / max):"
  echo "  sidpanel           $(cut -d' ' -f1 "$work/ms" | spread) ms"
  echo "  minimal window     $(cut -d' ' -f1 "$work/mms" | spread) ms"
  echo "  ratio (run by run) $(spread <"$work/ratio" | awk '{ printf "%.2f / %.2f / %.2f", $1, $3, $5 }')"
  echo "PSS 2 s after mapping (min / median / max):"
  echo "  sidpanel           $(awk '{ printf "%.1f\n", $2 / 1024 }' "$work/ms" | spread) MB, of which the JACK server's shared memory $(awk '{ printf "%.1f\n", $3 / 1024 }' "$work/ms" | spread) MB"
  echo "  sidpanel without it $(awk '{ printf "%.1f\n", ($2 - $3) / 1024 }' "$work/ms" | spread) MB"
  echo "  minimal window     $(awk '{ printf "%.1f\n", $2 / 1024 }' "$work/mms" | spread) MB"
  # The floor any JACK client pays on this server: libjack locks the server's whole segment
  # (its size follows the server's --port-max) into every client that opens.
  tone=$build/bench/emulation/jack_tone
  if [ -x "$tone" ]; then
    : >"$work/tpss"
    r=0
    while [ $r -lt 3 ]; do
      r=$((r + 1))
      sleep 10 | "$tone" --silent --name "pss$r" >/dev/null 2>&1 &
      tpid=$!
      i=0
      until jack_lsp 2>/dev/null | grep -q "^pss$r:"; do
        i=$((i + 1)); [ $i -gt 100 ] && break; sleep 0.05
      done
      awk '/^Pss:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$tpid/smaps_rollup" >>"$work/tpss"
      kill "$tpid" 2>/dev/null || true
      wait "$tpid" 2>/dev/null || true
    done
    echo "  smallest JACK client (jack_tone) on the same server: $(spread <"$work/tpss") MB"
  fi
  echo "  load $(load)"
}

case $what in
  rest) rest ;;
  view) view ;;
  start) start ;;
  all) rest; view; start ;;
  *) echo "usage: bench/window_cost.sh [BUILD_DIR] [rest|view|start|all]" >&2; exit 2 ;;
esac
