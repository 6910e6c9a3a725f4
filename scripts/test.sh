#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test:
# natively under the sanitizers, and the 64-bit Windows build under wine64; then makes
# the packages (with the native release build) and checks them, in CI (CI=true, as root)
# by installing the Debian package, using it and removing it again; then runs every fuzz
# target for a minute (a finding fails the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
for kind in native-test win32 win64; do
  echo "== build $kind with its tests"
  "$root/scripts/build-one.sh" "$kind" --tests
done
export TZ=${TZ:-UTC}
echo "== tests: native"
ctest --test-dir "$root/build/native-test" --output-on-failure -j2
echo "== tests: 32-bit Windows (inspected; 32-bit programs cannot run here)"
ctest --test-dir "$root/build/win32" --output-on-failure -L inspect
echo "== tests: 64-bit Windows under wine64"
xvfb-run -a ctest --test-dir "$root/build/win64" --output-on-failure
echo "== packages"
"$root/scripts/build-one.sh" native
"$root/scripts/package.sh"
"$root/tests/packages.sh" "$root/build/packages" "$root/../shared/samples"
echo "== fuzzing: every target for 60 seconds"
findings=()
for target in disk_read disk_write tape_read tape_write; do
  "$root/scripts/fuzz.sh" "$target" 60 || findings+=("$target")
done
if ((${#findings[@]})); then
  echo "fuzzing found faults in: ${findings[*]}" >&2
  exit 1
fi
