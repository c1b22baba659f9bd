#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The whole test suite, run again and again on a machine kept busy: LOOPS busy loops are started,
# the script waits until /proc/loadavg shows their load, then runs what `make test` runs (the
# suite without the qemu and jack labels, then the jack-labelled tests with up to JACK_TRIES
# tries) RUNS times in a fresh build directory, at the default job count (the CPUs this script may
# use). It stops at the first failing run and names the failed tests. At the end it prints the
# passes, the load average seen during the runs (min/max of /proc/loadavg's first figure, sampled
# every 5 s) and the wall time per run (min/median/max).
#
# Usage: bench/suite_under_load.sh [-n LOOPS] [-k RUNS] [-c CPUS] [-B BUILD_DIR] [-j JOBS] [-s]
#   -n LOOPS      busy loops to start (default 30)
#   -k RUNS       runs of the suite (default 10)
#   -c CPUS       confine the suite and the loops to these CPUs (a taskset list, e.g. 0,1); the
#                 default job count is then the number of those CPUs
#   -B BUILD_DIR  build directory (default: a new one under /tmp, removed at the end); it is
#                 configured and built first, before the loops start
#   -j JOBS       job count for ctest (default: nproc, as `make test`)
#   -s            skip the build (BUILD_DIR is already built)
# Environment: BUILD_TYPE (default RelWithDebInfo, as `make build`), CMAKE_ARGS, JACK_TRIES (3),
# LOAD_WAIT (seconds to wait for the load to show, default 300).
# Exit status: 0 when every run passed, 1 when a run failed, 2 for a usage or build error.
set -u

loops=30
runs=10
cpus=""
build=""
jobs=""
skip_build=0
while getopts "n:k:c:B:j:s" opt; do
  case $opt in
    n) loops=$OPTARG ;;
    k) runs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    B) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) skip_build=1 ;;
    *) sed -n '2,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_type=${BUILD_TYPE:-RelWithDebInfo}
jack_tries=${JACK_TRIES:-3}
load_wait=${LOAD_WAIT:-300}
pin=()
if [ -n "$cpus" ]; then
  command -v taskset >/dev/null || { echo "suite_under_load: taskset is missing" >&2; exit 2; }
  pin=(taskset -c "$cpus")
fi
# The default job count of `make test` is nproc, which counts the CPUs this process may run on.
[ -n "$jobs" ] || jobs=$("${pin[@]}" nproc)

work=$(mktemp -d /tmp/sidpanel-suite-load.XXXXXX)
own_build=0
if [ -z "$build" ]; then
  build=$work/build
  own_build=1
fi

loop_pids=()
sampler_pid=""
ctest_pid=""
cleanup() {
  trap - EXIT INT TERM
  if [ -n "$ctest_pid" ]; then
    kill -TERM -- "-$ctest_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 -- "-$ctest_pid" 2>/dev/null || break; sleep 0.5; done
    kill -KILL -- "-$ctest_pid" 2>/dev/null
    wait "$ctest_pid" 2>/dev/null
  fi
  [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null
  for p in "${loop_pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ "$own_build" = 1 ] && rm -rf "$build"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "suite_under_load: interrupted" >&2; exit 130' INT
trap 'echo "suite_under_load: terminated" >&2; exit 143' TERM

load1() { cut -d' ' -f1 /proc/loadavg; }

# An existing build directory names the tree it was configured from.
if [ -f "$build/CMakeCache.txt" ]; then
  configured=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  [ -n "$configured" ] && source_dir=$configured
fi
echo "source: $source_dir (commit $(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "build:  $build ($build_type), ctest -j $jobs${cpus:+, CPUs $cpus}"
if [ "$skip_build" = 0 ]; then
  echo "building (before the load) ..."
  # shellcheck disable=SC2086
  if ! cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-} \
      >"$work/build.log" 2>&1 ||
     ! cmake --build "$build" -j "$("${pin[@]}" nproc)" >>"$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log" >&2
    echo "suite_under_load: the build failed" >&2
    exit 2
  fi
fi

before=$(load1)
for ((i = 0; i < loops; ++i)); do
  (while :; do :; done) &
  loop_pids+=($!)
  [ -n "$cpus" ] && taskset -pc "$cpus" "$!" >/dev/null
done
# The 1-minute average follows a new load with a time constant of a minute: wait until it shows
# 90 % of the loops (other work on the machine comes and goes meanwhile).
want=$(awk -v n="$loops" 'BEGIN { printf "%.1f", 0.9 * n }')
echo "$loops busy loops started; load average $before, waiting until it reaches $want ..."
for ((waited = 0; waited < load_wait; waited += 5)); do
  awk -v l="$(load1)" -v w="$want" 'BEGIN { exit !(l >= w) }' && break
  sleep 5
done
echo "load average now $(load1) (after ${waited} s)"

(while :; do load1; sleep 5; done) >"$work/load.txt" &
sampler_pid=$!

pinned=""
[ -n "$cpus" ] && pinned="taskset -c $cpus "
suite="cd $(printf %q "$build") &&
  ${pinned}ctest --output-on-failure -j $jobs -LE '^(qemu|jack)\$' &&
  ${pinned}ctest --output-on-failure -j $jobs -L '^jack\$' --repeat until-pass:$jack_tries"
times=()
passes=0
retries=0
failed=""
for ((run = 1; run <= runs; ++run)); do
  log=$work/run-$run.log
  start=$(date +%s.%N)
  # A process group of its own, so that an interrupted run ends with every test it started.
  setsid bash -c "$suite" >"$log" 2>&1 &
  ctest_pid=$!
  wait "$ctest_pid"
  status=$?
  ctest_pid=""
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  times+=("$seconds")
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tr '\n' ' ')
  if [ "$status" -ne 0 ]; then
    failed=$(sed -n '/The following tests FAILED:/,/^Errors while running/p' "$log" |
             grep -E '^[[:space:]]+[0-9]+ - ')
    echo "run $run: FAILED after $seconds s, load average $(load1): $summary"
    echo "${failed:-  (no test named: see the log below)}"
    failed=${failed:-"run $run"}
    keep=/tmp/sidpanel-suite-load-failed-$$.log
    cp "$log" "$keep"
    echo "the run's whole output: $keep"
    break
  fi
  passes=$((passes + 1))
  # In a passing run a failure can only be a jack test that passed on a later try.
  retried=$(grep -E '\*\*\*(Failed|Exception|Timeout)' "$log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*$/\1/' |
            sort -u | tr '\n' ' ')
  [ -n "$retried" ] && retries=$((retries + 1))
  echo "run $run: passed in $seconds s, load average $(load1): $summary${retried:+(passed on a later try: $retried)}"
done

kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null
sampler_pid=""
load1 >>"$work/load.txt"

echo "== $passes of $runs runs passed${failed:+ (stopped at the first failure)}; $retries of them with a jack test passing only on a later try"
sort -n "$work/load.txt" | awk '{ v[NR] = $1 } END { printf "load average during the runs: min %s, max %s (%d samples; %s CPUs)\n", v[1], v[NR], NR, "'"$(nproc --all)"'" }'
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 }
  END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "wall time per run: min %.1f s, median %.1f s, max %.1f s (%d runs)\n", v[1], m, v[NR], NR }'
[ -z "$failed" ] && [ "$passes" = "$runs" ]
