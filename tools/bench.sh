#!/usr/bin/env bash
# Builds the native benchmarks and prints what one event costs, as a ratio to the floor (the same
# call into an empty function), with heap allocations per event. Times are CPU time, the median of
# several repetitions, so that other load on the machine disturbs them less.
# usage: tools/bench.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-9}

tools/ensure-packages.sh build >&2  # tools/packages.txt
cmake --preset native >/dev/null
cmake --build --preset native --target strellix_bench >/dev/null

# The allocation budget of a *setship message is held, and enforced, by the benchmark itself.
budget_source=bench/TalkBenchmarks.cpp
budget=$(sed -n 's/^constexpr double kSetShipAllocationBudget = \([0-9.]*\);.*/\1/p' "$budget_source")
if [[ -z "$budget" ]]; then
  echo "tools/bench.sh: no kSetShipAllocationBudget in $budget_source" >&2
  exit 1
fi

build/native/bench/strellix_bench --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 --benchmark_format=csv \
  2>/dev/null | awk -F, -v budget="$budget" '
  # Columns: name, iterations, real_time, cpu_time, time_unit, ..., error_occurred (9), allocs (11).
  NR == 1 { next }
  $9 == "true" { print "error in " $1 ": " $10; failed = 1; next }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    names[++n] = name; ns[name] = $4; allocs[name] = $11
  }
  END {
    if (failed) exit 1
    if (!("BM_Floor" in ns)) { print "no median of BM_Floor: REPETITIONS must be 2 or more" > "/dev/stderr"; exit 1 }
    floor = ns["BM_Floor"]
    printf "%-26s %12s %10s %14s\n", "benchmark", "ns/event", "x floor", "allocs/event"
    for (i = 1; i <= n; i++) {
      b = names[i]
      printf "%-26s %12.2f %10.1f %14g\n", b, ns[b], ns[b] / floor, allocs[b]
    }
    printf "\ntargets: ignored event, first bot %.1f x floor (at most 2); " \
      "*setship BallUpdate %g allocations (at most %g)\n",
      ns["BM_IgnoredEvent/bots:1"] / floor, allocs["BM_BallUpdateSetShip"], budget
  }'
