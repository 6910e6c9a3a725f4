#!/usr/bin/env bash
# The main job: installs what is missing, builds what users run in all three builds (no test
# programs): build/win32 (Vorkel.wcx, Nalmet.wcx, Dreskin.exe), build/win64 (.wcx64, Dreskin.exe)
# and build/native (ELF .wcx, Dreskin, oxhost), packs them into build/packages (the Windows
# zips and the Debian package), then shows the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
for kind in native win32 win64; do
  echo "== build $kind"
  "$root/scripts/build-one.sh" "$kind"
done
echo "Built: build/native, build/win32, build/win64"
echo "== packages"
"$root/scripts/package.sh"
echo "== demo"
"$root/scripts/demo.sh" "$root/build/native"
