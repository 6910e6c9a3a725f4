#!/usr/bin/env bash
# A tape delete takes its names as a set, in whatever order the host passes them: times
# `oxhost delete` of 1,000 entries (every 100th) from a tape of 100,000 entries, named in
# reverse tape order, against the same delete named in tape order (median of eleven of
# each, taking turns in one run; target: reverse at most 1.2 times tape order). Works in
# the build folder, on the file system the project lives on, not in a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-one.sh" bench >/dev/null
build="$root/build/bench"
work=$(mktemp -d "$root/build/delete-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/listing_bench" --write-tape "$work/tape.tap" 100000
bytes=$(stat -c %s "$work/tape.tap")
# The listed names (what follows size, date and time), every 100th in tape order.
mapfile -t names < <("$build/oxhost" list "$work/tape.tap" |
  sed -E 's/^[^ ]+ +[0-9]+ [0-9-]+ [0-9:]+ //' | awk 'NR % 100 == 1')
[ "${#names[@]}" -eq 1000 ] || { echo "expected 1000 names, got ${#names[@]}" >&2; exit 1; }
reversed=()
for ((i = ${#names[@]} - 1; i >= 0; i--)); do reversed+=("${names[i]}"); done

# Each delete must take its 1,000 entries: a refused one would time nothing.
fresh() { cp "$work/tape.tap" "$work/work.tap"; }
fresh
"$build/oxhost" delete "$work/work.tap" "${reversed[@]}" >/dev/null
left=$("$build/oxhost" list "$work/work.tap" | wc -l)
[ "$left" -eq 99000 ] || { echo "the reverse-order delete left $left entries, not 99000" >&2; exit 1; }

# The two orders take turns, eleven runs each, every run after the tape is put back and a
# sync, so that a slow moment of the disk or the system weighs on both alike; the median
# of each, in ns.
in_order=() reverse=()
timed() {
  local start end
  fresh
  sync
  start=$(date +%s%N)
  "$build/oxhost" delete "$work/work.tap" "$@" >/dev/null || exit 1
  end=$(date +%s%N)
  echo $((end - start))
}
for _ in 1 2 3 4 5 6 7 8 9 10 11; do
  in_order+=("$(timed "${names[@]}")")
  reverse+=("$(timed "${reversed[@]}")")
done
middle() { printf '%s\n' "$@" | sort -n | sed -n 6p; }
in_order_ns=$(middle "${in_order[@]}")
reverse_ns=$(middle "${reverse[@]}")
awk -v b="$bytes" -v o="$in_order_ns" -v r="$reverse_ns" 'BEGIN {
  q = r / o
  printf "Deleting 1,000 entries from a %.1f MB tape of 100,000 entries: named in tape order %.1f ms\n", b / 1e6, o / 1e6
  printf "  named in reverse order: %.1f ms, reverse / tape order = %.2f (target <= 1.2): %s\n", r / 1e6, q,
         q <= 1.2 ? "met" : "NOT MET"
  exit q <= 1.2 ? 0 : 1 }'
