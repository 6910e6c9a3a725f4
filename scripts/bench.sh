#!/usr/bin/env bash
# Builds the benchmarks natively (optimised, no sanitizers), runs them and prints the
# table with every target met or not (exit 1 when one is not). Each case runs in a
# process of its own, as a host opens an archive: the C library's allocator adapts its
# thresholds to earlier work, which would colour later cases. Times are CPU times.
# Extra arguments go to the benchmark binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build-one.sh" bench >/dev/null
build="$root/build/bench"
bench="$build/bench/listing_bench"
results=$(mktemp)
times=$(mktemp)
images=$(mktemp -d)
trap 'rm -rf "$results" "$times" "$images"' EXIT

# Every case runs once per round, each time in a process of its own, and counts with the
# least of its rounds: on a shared machine other work only ever adds time, and a busy
# spell falls on different cases in different rounds instead of on every run of one case.
rounds=5
cases=()
for n in 10000 100000 1000000; do
  cases+=("TapeFloor/$n")
  for same in 0 1; do cases+=("TapeList/$n/$same" "TapeTest/$n/$same" "TzxList/$n/$same" "TzxTest/$n/$same"); done
done
for n in 1000 10000 60000; do
  for same in 0 1; do cases+=("DiskList/$n/$same"); done
done
# TR-DOS listings against MB-02 listings of as many files.
cases+=("TrdList/128/0" "DiskList/128/0" "SclList/255/0" "DiskList/255/0")

# Appends "name milliseconds" to the times: one measurement of the case, after a warm-up
# that takes the fresh process's first faults and allocations out of it.
run() {
  local line
  line=$("$bench" --benchmark_filter="^$1\$" --benchmark_min_warmup_time=0.1 --benchmark_min_time=0.2 \
    --benchmark_format=csv "${@:2}" 2>/dev/null |
    grep "^\"$1\"")
  echo "$1 $(echo "$line" | awk -F, '{ u = $5; gsub(/"/, "", u); printf "%.3f", $4 / (u == "ms" ? 1 : u == "us" ? 1000 : u == "ns" ? 1000000 : 0.001) }')" >>"$times"
}
for ((round = 1; round <= rounds; round++)); do
  for c in "${cases[@]}"; do run "$c" "$@"; done
done
awk '{ if (!($1 in least) || $2 + 0 < least[$1]) least[$1] = $2 + 0 } END { for (c in least) print c, least[c] }' \
  "$times" >"$results"

# Peak resident memory of the host listing an image, minus its peak listing a 10-entry
# image of the same kind, minus what of the image is mapped: the memory per listed entry.
# A disk image is mapped whole; a tape is read through a window, so nothing of it counts.
"$bench" --write-images "$images"
peak() { /usr/bin/time -f %M "$build/oxhost" --plugin "$build/$1" list "$2" 2>&1 >/dev/null | tail -1; }
memory=""
for c in "tape 1000000 distinct Nalmet.wcx tap" "tape 1000000 same Nalmet.wcx tap" \
  "tzx 1000000 distinct Nalmet.wcx tzx" "tzx 1000000 same Nalmet.wcx tzx" \
  "disk 60000 distinct Vorkel.wcx mbd" "disk 60000 same Vorkel.wcx mbd"; do
  read -r kind n names plugin ext <<<"$c"
  large="$images/$names$n.$ext"
  big=$(peak "$plugin" "$large")
  small=$(peak "$plugin" "$images/${names}10.$ext")
  mapped=0
  [ "$kind" = disk ] && mapped=$(stat -c %s "$large")
  memory+=$(awk -v b="$big" -v s="$small" -v f="$mapped" -v n="$n" -v what="$kind $n $names" 'BEGIN {
    printf "memory %s: peak %d KiB, 10 entries %d KiB, mapped %d bytes: %.1f bytes per entry", what, b, s, f,
           (b * 1024 - s * 1024 - f) / n }')$'\n'
done

awk -v memory="$memory" '
  { t[$1] = $2 }
  function gate(ok) { if (!ok) failed++; return ok ? "met" : "NOT MET" }
  END {
    printf "%-8s %9s %9s %9s %9s %9s %9s %9s %9s\n", "tape", "entries", "list ms", "test ms", "floor ms",
           "list/flr", "test/flr", "list x10", "test x10"
    for (same = 0; same <= 1; same++) {
      prev = 0
      for (n = 10000; n <= 1000000; n *= 10) {
        l = t["TapeList/" n "/" same]; s = t["TapeTest/" n "/" same]; f = t["TapeFloor/" n]
        gl = prev ? l / t["TapeList/" prev "/" same] : 0
        gs = prev ? s / t["TapeTest/" prev "/" same] : 0
        printf "%-8s %9d %9.2f %9.2f %9.2f %9.2f %9.2f %9s %9s\n", same ? "one name" : "distinct", n, l, s, f, l / f,
               s / f, prev ? sprintf("%.2f", gl) : "-", prev ? sprintf("%.2f", gs) : "-"
        if (prev) { growth[++g] = gl; growth[++g] = gs }
        prev = n
      }
    }
    printf "\n%-8s %9s %9s %9s %9s %9s %9s %9s\n", "tzx", "entries", "list ms", "test ms", "list/tap",
           "test/tap", "list x10", "test x10"
    for (same = 0; same <= 1; same++) {
      prev = 0
      for (n = 10000; n <= 1000000; n *= 10) {
        l = t["TzxList/" n "/" same]; s = t["TzxTest/" n "/" same]
        rl = l / t["TapeList/" n "/" same]; rs = s / t["TapeTest/" n "/" same]
        gl = prev ? l / t["TzxList/" prev "/" same] : 0
        gs = prev ? s / t["TzxTest/" prev "/" same] : 0
        printf "%-8s %9d %9.2f %9.2f %9.2f %9.2f %9s %9s\n", same ? "one name" : "distinct", n, l, s, rl, rs,
               prev ? sprintf("%.2f", gl) : "-", prev ? sprintf("%.2f", gs) : "-"
        if (prev) { tzxGrowth[++z] = gl; tzxGrowth[++z] = gs }
        if (rl > tzxRatio) tzxRatio = rl
        prev = n
      }
    }
    printf "\n%-8s %9s %9s %18s\n", "disk", "entries", "list ms", "growth per x10"
    split("1000 10000 60000", sizes, " ")
    for (same = 0; same <= 1; same++) {
      prev = 0
      for (i = 1; i <= 3; i++) {
        n = sizes[i]; l = t["DiskList/" n "/" same]
        x = prev ? exp(log(l / t["DiskList/" prev "/" same]) / (log(n / prev) / log(10))) : 0
        printf "%-8s %9d %9.2f %18s\n", same ? "one name" : "distinct", n, l, prev ? sprintf("%.2f", x) : "-"
        if (prev) diskGrowth[++d] = x
        prev = n
      }
    }
    printf "\n%-8s %9s %9s %9s %9s\n", "tr-dos", "entries", "list ms", "mb-02 ms", "ratio"
    split("TrdList 128 SclList 255", rows, " ")
    trdosRatio = 0
    for (i = 1; i <= 4; i += 2) {
      l = t[rows[i] "/" rows[i + 1] "/0"]; m = t["DiskList/" rows[i + 1] "/0"]
      printf "%-8s %9d %9.3f %9.3f %9.2f\n", rows[i] == "TrdList" ? "trd" : "scl", rows[i + 1], l, m, l / m
      if (l / m > trdosRatio) trdosRatio = l / m
    }
    printf "\n%s", memory
    nm = split(memory, lines, "\n")
    for (i = 1; i <= nm; i++) {
      c = split(lines[i], w, " ")
      for (k = 1; k <= c; k++) if (w[k] == "per") perEntry[i] = w[k - 2] + 0
      tzxMemory[i] = w[2] == "tzx"
    }
    print "\ntargets"
    worst = 0; for (i in growth) if (growth[i] > worst) worst = growth[i]
    printf "  tape: ten times the entries at most 11 times the time: worst %.2f: %s\n", worst, gate(worst <= 11)
    worst = 0; for (i in diskGrowth) if (diskGrowth[i] > worst) worst = diskGrowth[i]
    printf "  disk: ten times the entries at most 11 times the time: worst %.2f: %s\n", worst, gate(worst <= 11)
    worst = 0
    for (n = 10000; n <= 1000000; n *= 10) for (k = 0; k < 2; k++) {
      op = k ? "TapeTest/" : "TapeList/"; r = t[op n "/1"] / t[op n "/0"]; if (r > worst) worst = r
    }
    printf "  tape: one name for all at most 1.2 times distinct names: worst %.2f: %s\n", worst, gate(worst <= 1.2)
    r = t["TapeList/1000000/0"] / t["TapeFloor/1000000"]
    r1 = t["TapeList/1000000/1"] / t["TapeFloor/1000000"]; if (r1 > r) r = r1
    printf "  tape: listing 1,000,000 entries at most 15 times the floor: worst %.2f: %s\n", r, gate(r <= 15)
    # Testing lists too (the host reads every header), so the listing is not counted twice:
    # the gate is what testing every block adds to the listing, against the floor that XORs
    # every block. The whole test against the floor is shown beside it.
    r = (t["TapeTest/1000000/0"] - t["TapeList/1000000/0"]) / t["TapeFloor/1000000"]
    r1 = (t["TapeTest/1000000/1"] - t["TapeList/1000000/1"]) / t["TapeFloor/1000000"]; if (r1 > r) r = r1
    whole = t["TapeTest/1000000/0"] / t["TapeFloor/1000000"]
    whole1 = t["TapeTest/1000000/1"] / t["TapeFloor/1000000"]; if (whole1 > whole) whole = whole1
    printf "  tape: testing every block of 1,000,000 entries adds at most 3 times the floor: worst %.2f: %s\n", r,
           gate(r <= 3)
    printf "  (open, test all and close against the floor: worst %.2f)\n", whole
    worst = 0; for (i in tzxGrowth) if (tzxGrowth[i] > worst) worst = tzxGrowth[i]
    printf "  tzx: ten times the entries at most 11 times the time: worst %.2f: %s\n", worst, gate(worst <= 11)
    printf "  tzx: listing at most 1.5 times the listing of the same data as a plain tape: worst %.2f: %s\n",
           tzxRatio, gate(tzxRatio <= 1.5)
    worst = 0; for (i in perEntry) if (perEntry[i] > worst) worst = perEntry[i]
    printf "  memory: at most 200 bytes per listed entry: worst %.1f: %s\n", worst, gate(worst <= 200)
    worst = 0; for (i in perEntry) if (tzxMemory[i] && perEntry[i] > worst) worst = perEntry[i]
    printf "  tzx memory: at most 64 bytes per listed entry: worst %.1f: %s\n", worst, gate(worst <= 64)
    printf "  tr-dos: listing within 2 times the MB-02 listing of as many files: worst %.2f: %s\n", trdosRatio,
           gate(trdosRatio <= 2)
    exit failed ? 1 : 0
  }' "$results" || status=$?

"$root/scripts/bench_extract.sh"
"$root/scripts/bench_write.sh" || status=1
"$root/scripts/bench_tape_append.sh" || status=1
"$root/scripts/bench_tape_delete.sh" || status=1
"$root/scripts/bench_trd_write.sh" || status=1
exit "${status:-0}"
