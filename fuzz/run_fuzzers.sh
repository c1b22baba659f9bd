#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every fuzzer of a fuzz build for the same time, all at once, each from its committed seeds
# plus the inputs it found on earlier runs, and prints one summary line per fuzzer.
# Usage: run_fuzzers.sh BUILD_DIR SECONDS [WORKERS_PER_FUZZER]
# Exit status 1 when any fuzzer found a crash (its input is in BUILD_DIR/fuzz-artifacts; replay it
# with BUILD_DIR/fuzz/NAME_fuzzer FILE, and keep it as a test in tests/robustness once fixed).
set -uo pipefail

build=$1
seconds=$2
workers=${3:-1}
here="$(cd "$(dirname "$0")" && pwd)"
seeds="$here/corpus"
targets=(preset_reader sequence_reader bound_text headless_script midi_parser)

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
pids=()
for t in "${targets[@]}"; do
  work="$build/fuzz-corpus/$t"
  mkdir -p "$work"
  fork=()
  if [ "$workers" -gt 1 ]; then fork=(-fork="$workers"); fi
  dict=()
  if [ -f "$here/$t.dict" ]; then dict=(-dict="$here/$t.dict"); fi
  # New inputs go into the first directory only, so the committed seeds stay as they are.
  "$build/fuzz/${t}_fuzzer" "${fork[@]}" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$t-" \
    "$work" "$seeds/$t" >"$build/fuzz-logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

printf '%-16s %12s %8s %8s %10s  %s\n' fuzzer executions cov ft corpus findings
for t in "${targets[@]}"; do
  log="$build/fuzz-logs/$t.log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  execs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | awk '{s += $2} END {print s}')
  [ -n "$execs" ] && [ "$execs" != 0 ] || execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | awk '{print $2}')
  ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | awk '{print $2}')
  corp=$(grep -oE 'corp: [0-9]+(/[0-9]+[a-zA-Z]*)?' <<<"$last" | awk '{print $2}')
  found=$(ls "$build/fuzz-artifacts" | grep -c "^$t-" || true)
  printf '%-16s %12s %8s %8s %10s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found"
done
if [ "$status" -ne 0 ]; then
  echo "A fuzzer stopped on a finding; see $build/fuzz-logs and $build/fuzz-artifacts." >&2
fi
exit "$status"
