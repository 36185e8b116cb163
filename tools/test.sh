#!/usr/bin/env bash
# Builds everything (application, tests, benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDELOG_WERROR=ON
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
