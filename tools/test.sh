#!/usr/bin/env bash
# Builds everything (application, tests, benchmarks) and runs every test.
# With --sanitize: the application and tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (no benchmarks),
# and every test run under them. That build compiles file by file instead of
# in unity batches, so it also finds a source that only compiled because an
# earlier file of its batch included what it uses.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build/test
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build/sanitize
  options=(-DSTRIDELOG_SANITIZE=ON -DSTRIDELOG_BUILD_BENCH=OFF -DSTRIDELOG_UNITY_BUILD=OFF)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDELOG_WERROR=ON "${options[@]}"
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
