#!/usr/bin/env bash
# Installs what the builds and tests need on a fresh Debian machine (run as root).
set -euo pipefail
packages=(cmake ninja-build g++ googletest libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine64 xvfb xauth xdotool imagemagick tzdata time clang-14 libclang-rt-14-dev
  dpkg-dev binutils unzip fuse-emulator-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
