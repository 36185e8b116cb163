#!/usr/bin/env bash
# Builds the Debian package: build/package/stridelog_<version>_amd64.deb.
# A release build of the programs only (no tests, no benchmarks), made
# reproducible: the time of the last commit stands for every file time the
# build records (SOURCE_DATE_EPOCH), and no build folder's path is kept in
# the binaries, so two builds of one commit in different folders give the
# same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh --build

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || echo 0)"
fi
export SOURCE_DATE_EPOCH
build="${STRIDELOG_PACKAGE_BUILD:-build/package}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSTRIDELOG_BUILD_TESTS=OFF -DSTRIDELOG_BUILD_BENCH=OFF -DSTRIDELOG_REPRODUCIBLE=ON -DSTRIDELOG_HARDENING=ON
cmake --build "$build"
(cd "$build" && cpack -G DEB)
ls "$build"/stridelog_*_amd64.deb
