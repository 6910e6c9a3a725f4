#!/usr/bin/env bash
# A TR-DOS write puts a whole new disk in place of the old one: times `oxhost add` of one
# small file to a full-size TRD (655,360 bytes, 100 files of 5,000 bytes on it) against
# `cp` of that image (median of five of each, in one run; target within 3 times). Works in
# the build folder, on the file system the project lives on, not in a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-one.sh" bench >/dev/null
build="$root/build/bench"
work=$(mktemp -d "$root/build/trd-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The plugin keeps its settings beside itself: a copy keeps the build folder clean.
cp "$build/oxhost" "$build/Vorkel.wcx" "$work/"
host() { "$work/oxhost" "$@" >/dev/null; }
mkdir "$work/src"
names=()
for i in $(seq -w 1 100); do
  head -c 5000 /dev/urandom >"$work/src/f$i"
  names+=("f$i")
done
printf 'ten bytes\n' >"$work/src/small.bin"
host new "$work/disk.trd"
host add "$work/disk.trd" "$work/src" "${names[@]}"
cp "$work/disk.trd" "$work/disk.orig"
bytes=$(stat -c %s "$work/disk.orig")

# shellcheck source=median_timing.sh
. "$root/scripts/median_timing.sh"
fresh() { rm -f "$work/copy.trd"; cp "$work/disk.orig" "$work/disk.trd"; }
median() { median_of_five fresh "$@"; }
cp_ns=$(median cp "$work/disk.orig" "$work/copy.trd")
add_ns=$(median "$work/oxhost" add "$work/disk.trd" "$work/src" small.bin)
awk -v b="$bytes" -v c="$cp_ns" -v a="$add_ns" 'BEGIN {
  r = a / c
  printf "Adding one small file to a %d-byte TRD of 100 files: %.2f ms\n", b, a / 1e6
  printf "  cp of the image: %.2f ms, add / cp = %.2f (target <= 3): %s\n", c / 1e6, r, r <= 3 ? "met" : "NOT MET"
  exit r <= 3 ? 0 : 1 }'
