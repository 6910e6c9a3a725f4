#!/usr/bin/env bash
# What a write costs now that it makes a new image beside the old one, flushes it and puts
# it in place: times adding a 1,000-byte file to a full disk image (29 files of 60,000
# bytes in the 82*11*2 format) and deleting one file from it, with the native build, both
# as every write now goes and over the image itself (as writes went before, and still go
# where the folder refuses a new file; the image is flushed there too). Median of five
# runs of each, each run in a process of its own as a host's call is.
# Target: a write as a new file within 1.5 times the write over the image, plus 5 ms (the
# folder's flush and the new file's metadata).
# Works in the build folder, on the file system the project lives on, not in a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-one.sh" native >/dev/null
work=$(mktemp -d "$root/build/write-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The plugin keeps its settings beside itself: a copy keeps the build folder clean.
cp "$root/build/native/oxhost" "$root/build/native/Vorkel.wcx" "$work/"
host() { "$work/oxhost" "$@" >/dev/null; }
mkdir "$work/src"
names=()
for i in $(seq -w 1 29); do
  head -c 60000 /dev/urandom >"$work/src/f$i"
  names+=("f$i")
done
head -c 1000 /dev/urandom >"$work/src/small"
host new "$work/full.mbd"
host add "$work/full.mbd" "$work/src" "${names[@]}"
cp "$work/full.mbd" "$work/full.orig"
victim=$("$work/oxhost" list "$work/full.mbd" | sed -n 1p | cut -c34-)

# shellcheck source=median_timing.sh
. "$root/scripts/median_timing.sh"
fresh() { cp "$work/full.orig" "$work/full.mbd"; }
median() { median_of_five fresh "$@"; }
add_new=$(median "$work/oxhost" add "$work/full.mbd" "$work/src" small)
add_over=$(OXWEN_FOLDERS_READ_ONLY=1 median "$work/oxhost" add "$work/full.mbd" "$work/src" small)
del_new=$(median "$work/oxhost" delete "$work/full.mbd" "$victim")
del_over=$(OXWEN_FOLDERS_READ_ONLY=1 median "$work/oxhost" delete "$work/full.mbd" "$victim")
# What the flush alone costs here: the image copied by dd, without and with it.
copy=$(median dd if="$work/full.orig" of="$work/copy" bs=1M status=none)
flushed=$(median dd if="$work/full.orig" of="$work/copy" bs=1M conv=fsync status=none)
bytes=$(stat -c %s "$work/full.orig")
awk -v b="$bytes" -v an="$add_new" -v ao="$add_over" -v dn="$del_new" -v dov="$del_over" -v c="$copy" \
    -v f="$flushed" 'BEGIN {
  printf "Writes of a full %.2f MB disk image (median of five):\n", b / 1e6
  printf "  (dd of the image: %.2f ms, with its flush: %.2f ms)\n", c / 1e6, f / 1e6
  printf "  %-22s %12s %12s %12s\n", "", "new file ms", "over it ms", "target ms"
  failed = 0
  for (k = 0; k < 2; k++) {
    n = (k ? dn : an) / 1e6; o = (k ? dov : ao) / 1e6; t = 1.5 * o + 5
    ok = n <= t; if (!ok) failed++
    printf "  %-22s %12.2f %12.2f %12.2f  %s\n", k ? "delete one file" : "add a 1,000-byte file", n, o, t,
           ok ? "met" : "NOT MET"
  }
  exit failed ? 1 : 0 }'
