#!/usr/bin/env bash
# Configures and builds one build in build/KIND:
#   native       the Linux plugins, oxhost and Dreskin (release)
#   native-test  the same with the tests, under AddressSanitizer and UndefinedBehaviorSanitizer
#   bench        the benchmarks (release, native)
#   fuzz         the libFuzzer targets and their seed program only (clang, sanitizers)
#   win32 win64  the Windows deliverables; with --tests also their test programs
# The Windows builds keep one folder whether or not the tests are in it, so the test
# command reuses what the main job compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=$1
tests=OFF
targets=()
if [ "${2:-}" = "--tests" ]; then tests=ON; fi
case "$kind" in
  native) args=(-DCMAKE_BUILD_TYPE=Release -DOX_TESTS=OFF) ;;
  native-test) args=(-DCMAKE_BUILD_TYPE=Debug -DOX_SANITIZE=ON -DOX_BENCH=ON -DOX_TESTS=ON) ;;
  bench) args=(-DCMAKE_BUILD_TYPE=Release -DOX_TESTS=OFF -DOX_BENCH=ON) ;;
  fuzz) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
              -DOX_TESTS=OFF -DOX_SANITIZE=ON -DOX_FUZZ=ON)
        targets=(--target oxfuzz) ;;
  win32) args=(-DCMAKE_BUILD_TYPE=Release -DOX_TESTS=$tests -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") ;;
  win64) args=(-DCMAKE_BUILD_TYPE=Release -DOX_TESTS=$tests -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
  *) echo "unknown build: $kind" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${args[@]}" >/dev/null
# The machine is shared: two jobs unless told otherwise.
cmake --build "$root/build/$kind" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" "${targets[@]}"
