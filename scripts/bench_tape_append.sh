#!/usr/bin/env bash
# A tape write puts a whole new tape in place of the old one, so an append copies the tape:
# times `oxhost add` of one small file to a tape of 100,000 entries against `cp` of that
# tape (median of five of each, in one run; target within 3 times). Works in the build
# folder, on the file system the project lives on, not in a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-one.sh" bench >/dev/null
build="$root/build/bench"
work=$(mktemp -d "$root/build/write-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/listing_bench" --write-tape "$work/tape.tap" 100000
mkdir "$work/src"
printf 'ten bytes\n' >"$work/src/small.bin"
bytes=$(stat -c %s "$work/tape.tap")

# shellcheck source=median_timing.sh
. "$root/scripts/median_timing.sh"
fresh() { rm -f "$work/copy.tap"; cp "$work/tape.tap" "$work/work.tap"; }
median() { median_of_five fresh "$@"; }
cp_ns=$(median cp "$work/tape.tap" "$work/copy.tap")
add_ns=$(median "$build/oxhost" add "$work/work.tap" "$work/src" small.bin)
awk -v b="$bytes" -v c="$cp_ns" -v a="$add_ns" 'BEGIN {
  r = a / c
  printf "Appending one small file to a %.1f MB tape of 100,000 entries: %.1f ms\n", b / 1e6, a / 1e6
  printf "  cp of the tape: %.1f ms, append / cp = %.2f (target <= 3): %s\n", c / 1e6, r, r <= 3 ? "met" : "NOT MET"
  exit r <= 3 ? 0 : 1 }'
