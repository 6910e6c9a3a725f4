#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer, in
# build/fuzz) and runs one of them for SECONDS, starting from freshly made seeds and the
# corpus earlier runs kept in build/fuzz/corpus/TARGET. Exits non-zero on a finding, whose
# input is left in build/fuzz/findings/TARGET/ (run the target on that file to see it again).
# Further arguments go to libFuzzer (e.g. -jobs=2 -workers=2).
# usage: fuzz.sh TARGET SECONDS [libFuzzer options]   TARGET: disk_read disk_write tape_read tape_write
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets="disk_read disk_write tape_read tape_write"
if (($# < 2)) || [[ " $targets " != *" $1 "* ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options]   TARGET: $targets" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
build="$root/build/fuzz"
"$root/scripts/install-deps.sh"
mkdir -p "$build"
if ! "$root/scripts/build-one.sh" fuzz >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  echo "fuzz build failed (whole log: $build/build.log)" >&2
  exit 1
fi
rm -rf "$build/seeds"
"$build/fuzz/ox_fuzz_seeds" "$build/seeds" >/dev/null
corpus="$build/corpus/$target" findings="$build/findings/$target" log="$build/logs/$target.log"
mkdir -p "$corpus" "$findings" "$(dirname "$log")"
echo "== fuzzing $target for ${seconds}s (log: $log)"
stamp="$build/logs/$target.start"
touch "$stamp"
status=0
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus" "$build/seeds/$target" >"$log" 2>&1 || status=$?
# With -fork=1 -ignore_crashes=1 a run goes on past findings and ends well: count its inputs.
found=$(find "$findings" -type f -newer "$stamp" | wc -l)
if ((status != 0 || found != 0)); then
  # The finding: what the harness or a sanitizer said, and the input that shows it.
  grep -v -e '^#[0-9]' -e '^INFO:' "$log" | tail -n 60 >&2
  echo "FINDING in $target (exit $status, $found new inputs in $findings/)" >&2
  exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" || true
