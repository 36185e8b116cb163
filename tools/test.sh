#!/usr/bin/env bash
# Builds everything (application, tests, benchmarks) and runs every test.
# With --sanitize: the application and tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (no benchmarks),
# and every test run under them.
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
  options=(-DSTRIDELOG_SANITIZE=ON -DSTRIDELOG_BUILD_BENCH=OFF)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDELOG_WERROR=ON "${options[@]}"
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
