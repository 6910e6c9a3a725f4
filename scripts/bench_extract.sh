#!/usr/bin/env bash
# Extracting a tape costs about what copying its bytes costs: times `oxhost extract` of a
# 60 MB tape of 1,000 files against `cp -r` of the 1,000 extracted files (the same bytes
# into as many files: target within 2 times), and against `cp` of the tape as one file,
# which makes no files and so shows what making 1,000 of them costs on this system.
# Works in the build folder, on the file system the project lives on, not in a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-one.sh" native >/dev/null
oxhost="$root/build/native/oxhost"
work=$(mktemp -d "$root/build/extract-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
head -c 60000000 /dev/urandom | split -b 60000 -d -a 4 - "$work/src/f"
names=()
for f in "$work"/src/f*; do names+=("$(basename "$f")"); done
"$oxhost" add "$work/tape.tap" "$work/src" "${names[@]}" >/dev/null
rm -rf "$work/src"
bytes=$(stat -c %s "$work/tape.tap")

# Best of five, each after sync so that no earlier run's writes are still pending.
best() {
  local best_ns="" start end
  for _ in 1 2 3 4 5; do
    rm -rf "$work/out" "$work/copy.tap" "$work/files"
    mkdir "$work/out"
    sync
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then best_ns=$((end - start)); fi
  done
  echo "$best_ns"
}
cp_ns=$(best cp "$work/tape.tap" "$work/copy.tap")
extract_ns=$(best "$oxhost" extract "$work/tape.tap" "$work/out")
files=$(find "$work/out" -type f | wc -l)
mv "$work/out" "$work/extracted"
cpr_ns=$(best cp -r "$work/extracted" "$work/files")
awk -v b="$bytes" -v f="$files" -v c="$cp_ns" -v e="$extract_ns" -v r="$cpr_ns" 'BEGIN {
  printf "Extraction of a %.1f MB tape into %d files: %.1f ms\n", b / 1e6, f, e / 1e6
  printf "  cp -r of the extracted files: %.1f ms, extraction / cp -r = %.2f (target <= 2)\n", r / 1e6, e / r
  printf "  cp of the tape as one file: %.1f ms, extraction / cp = %.2f\n", c / 1e6, e / c }'
