#!/usr/bin/env bash
# Builds the application in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIDELOG_BUILD_TESTS=OFF -DSTRIDELOG_BUILD_BENCH=OFF
cmake --build "$build"
exec "$build/Stridelog/stridelog" "$@"
