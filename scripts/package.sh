#!/usr/bin/env bash
# Makes the packages in build/packages from finished builds: the Debian package from
# build/native, the Windows zips (Vorkel.zip, Nalmet.zip, Dreskin.zip) from build/win32
# and build/win64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/packages
rm -rf "$out"
mkdir -p "$out"
cpack --config "$root/build/native/CPackConfig.cmake" -B "$out" >/dev/null
cmake -S "$root/packaging" -B "$root/build/packaging" \
  -DOX_WIN32_DIR="$root/build/win32" -DOX_WIN64_DIR="$root/build/win64" >/dev/null
cpack --config "$root/build/packaging/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"  # CPack's staging area
ls -l "$out"
