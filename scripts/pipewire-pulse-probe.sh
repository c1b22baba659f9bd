#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Plays sidpanel through pipewire-pulse on a PipeWire of its own and records what arrives.
#   scripts/pipewire-pulse-probe.sh [PROGRAM]   (default: build/src/sidpanel)
# Starts a private D-Bus session (WirePlumber needs one), PipeWire, WirePlumber and
# pipewire-pulse in a runtime directory of its own, makes a null sink "probe", and runs a
# real-time headless script twice through --audio pulse (the sequence playing, then the volume at
# 0) while parec records the sink's monitor; prints the RMS and peak of each recording. Needs the
# Debian packages pipewire, pipewire-pulse, wireplumber, pulseaudio-utils and dbus.
set -eu
if [ "${1:-}" != "--inside" ]; then
  program=$(realpath "${1:-build/src/sidpanel}")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -m 700 "$work/runtime"
  cp -r "$(dirname "$0")/../Presets" "$work/presets"
  XDG_RUNTIME_DIR="$work/runtime" WORK="$work" PROGRAM="$program" \
    dbus-run-session -- "$0" --inside 2>&1 | grep -v 'Failed to set fd limit'
  exit 0
fi

pipewire > "$WORK/pipewire.log" 2>&1 &
pw=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
wireplumber > "$WORK/wireplumber.log" 2>&1 &
wp=$!
pipewire-pulse > "$WORK/pipewire-pulse.log" 2>&1 &
pp=$!
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl info | grep 'Server Name'
pactl load-module module-null-sink sink_name=probe > /dev/null
pactl set-default-sink probe

play() {  # play NAME SCRIPT
  parec -d probe.monitor --latency-msec=20 --format=s16le --rate=48000 --channels=1 --raw \
    > "$WORK/$1.raw" &
  rec=$!
  printf "$2" | "$PROGRAM" --headless --realtime --port emulated --audio pulse \
    --preset-dir "$WORK/presets" 2> "$WORK/$1.err" > /dev/null
  kill "$rec"
  wait "$rec" 2> /dev/null || true
  grep 'Audio:' "$WORK/$1.err" | sed "s/^/$1: /"
  python3 - "$WORK/$1.raw" "$1" << 'PY'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
n = len(data) // 2
v = struct.unpack('<%dh' % n, data[:2 * n]) if n else ()
rms = math.sqrt(sum(x * x for x in v) / n) / 32768 if n else 0.0
peak = max((abs(x) for x in v), default=0) / 32768
print('%s: %.2f s recorded, RMS %.4f, peak %.4f' % (sys.argv[2], n / 48000, rms, peak))
PY
}
play sequence 'click cLFO1_SEQ1\nwait 3000\n'
play silent 'set sVolume 0\nwait 3000\n'
kill "$pp" "$wp" "$pw"
wait
