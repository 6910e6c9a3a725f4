#!/usr/bin/env bash
# Builds the benchmarks natively (optimised, no sanitizers), runs them and prints the
# table with every gate met or not. Each case runs in a process of its own, as a host
# opens an archive: the C library's allocator adapts its thresholds to earlier work,
# which would colour later cases. Extra arguments go to the benchmark binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" bench >/dev/null
build="$root/build/bench"
bench="$build/bench/listing_bench"
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# name -> CPU milliseconds per run
run() {
  local line
  line=$("$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.5 --benchmark_format=csv "${@:2}" 2>/dev/null |
    grep "^\"$1\"")
  echo "$1 $(echo "$line" | awk -F, '{ printf "%.3f", $4 / ($5 == "\"ms\"" ? 1 : $5 == "\"us\"" ? 1000 : 1000000) }')" >>"$results"
}

for n in 10000 100000 1000000; do
  run "TapeFloor/$n" "$@"
  for same in 0 1; do
    run "TapeList/$n/$same" "$@"
    run "TapeTest/$n/$same" "$@"
  done
done
for n in 1000 10000 60000; do
  for same in 0 1; do run "DiskList/$n/$same" "$@"; done
done
memory=$("$bench" --memory "$build/oxhost")

awk -v memory="$memory" '
  { t[$1] = $2 }
  function gate(ok) { if (!ok) failed++; return ok ? "met" : "NOT MET" }
  END {
    split(memory, lines, "\n")
    for (i in lines) {
      split(lines[i], w, " ")
      for (k in w) if (w[k] == "per") per[w[2] "/" w[4]] = w[k - 2]
    }
    printf "%-8s %9s %10s %10s %9s %9s %9s %9s %9s\n", "tape", "entries", "list ms", "test ms", "list/flr",
           "test/flr", "list x10", "test x10", "floor ms"
    for (same = 0; same <= 1; same++) {
      prev = 0
      for (n = 10000; n <= 1000000; n *= 10) {
        l = t["TapeList/" n "/" same]; s = t["TapeTest/" n "/" same]; f = t["TapeFloor/" n]
        gl = prev ? sprintf("%.2f", l / t["TapeList/" prev "/" same]) : "-"
        gs = prev ? sprintf("%.2f", s / t["TapeTest/" prev "/" same]) : "-"
        printf "%-8s %9d %10.2f %10.2f %9.2f %9.2f %9s %9s %9.2f\n", same ? "one name" : "distinct", n, l, s, l / f,
               s / f, gl, gs, f
        if (prev) { growth[++g] = l / t["TapeList/" prev "/" same]; growth[++g] = s / t["TapeTest/" prev "/" same] }
        prev = n
      }
    }
    printf "\n%-8s %9s %10s %9s\n", "disk", "entries", "list ms", "list x10"
    for (same = 0; same <= 1; same++) {
      prev = 0
      split("1000 10000 60000", sizes, " ")
      for (i = 1; i <= 3; i++) {
        n = sizes[i]; l = t["DiskList/" n "/" same]
        x = prev ? (l / t["DiskList/" prev "/" same]) ^ (1 / (log(n / prev) / log(10))) : 0
        printf "%-8s %9d %10.2f %9s\n", same ? "one name" : "distinct", n, l, prev ? sprintf("%.2f", x) : "-"
        if (prev) diskGrowth[++d] = x
        prev = n
      }
    }
    print ""
    print memory
    print "\ngates"
    worst = 0; for (i in growth) if (growth[i] > worst) worst = growth[i]
    printf "  tape: ten times the entries costs at most 11 times the time: worst %.2f: %s\n", worst, gate(worst <= 11)
    worst = 0; for (i in diskGrowth) if (diskGrowth[i] > worst) worst = diskGrowth[i]
    printf "  disk: ten times the entries costs at most 11 times the time: worst %.2f: %s\n", worst, gate(worst <= 11)
    worst = 0
    for (n = 10000; n <= 1000000; n *= 10) for (k = 0; k < 2; k++) {
      op = k ? "TapeTest/" : "TapeList/"; r = t[op n "/1"] / t[op n "/0"]; if (r > worst) worst = r
    }
    printf "  tape: one name for all costs at most 1.2 times distinct names: worst %.2f: %s\n", worst, gate(worst <= 1.2)
    r = t["TapeList/1000000/0"] / t["TapeFloor/1000000"]
    r1 = t["TapeList/1000000/1"] / t["TapeFloor/1000000"]; if (r1 > r) r = r1
    printf "  tape: listing 1,000,000 entries at most 15 times the floor: %.2f: %s\n", r, gate(r <= 15)
    r = t["TapeTest/1000000/0"] / t["TapeFloor/1000000"]
    r1 = t["TapeTest/1000000/1"] / t["TapeFloor/1000000"]; if (r1 > r) r = r1
    printf "  tape: testing 1,000,000 entries at most 3 times the floor: %.2f: %s\n", r, gate(r <= 3)
    worst = 0; for (k in per) if (per[k] + 0 > worst) worst = per[k] + 0
    printf "  memory: at most 200 bytes per listed entry: worst %.1f: %s\n", worst, gate(worst <= 200)
    exit failed ? 1 : 0
  }' "$results"
