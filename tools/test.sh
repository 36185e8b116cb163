#!/usr/bin/env bash
# Builds everything (application, tests, benchmarks) and runs every test.
# With --sanitize: the application and tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (no benchmarks),
# and every test run under them. That build compiles file by file instead of
# in unity batches, so it also finds a source that only compiled because an
# earlier file of its batch included what it uses.
#
# Root reads and writes every file, so a test that only passes as root would
# pass when root ran it. Started by root (as CI is), it installs what is
# missing and then builds and runs every test as an unprivileged user of its
# own, stridelog-test (made when missing; its home holds its compiler cache).
# That user owns the build folders; the tree stays root's and only needs to
# be readable by others. A normal user runs everything as themself (sudo only
# for packages).
#
# With --at "YYYY-MM-DD HH:MM:SS" [--zone AREA/CITY]: built as usual, then
# every test run with the wall clock starting at that moment (in that zone,
# or the machine's), through libfaketime; the monotonic clock is left alone,
# so waits and deadlines keep their length. A run by hand, to try the dates
# where calendars break (docs/building.md lists them); CI runs on the day it
# runs.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash tools/test.sh [--sanitize | --at \"YYYY-MM-DD HH:MM:SS\" [--zone AREA/CITY]]" >&2
  exit 2
}
sanitize=false
at=""
zone=""
arguments=("$@")
while [ ${#arguments[@]} -gt 0 ]; do
  case "${arguments[0]}" in
    --sanitize) sanitize=true ;;
    --at | --zone)
      [ ${#arguments[@]} -ge 2 ] || usage
      if [ "${arguments[0]}" = --at ]; then at="${arguments[1]}"; else zone="${arguments[1]}"; fi
      arguments=("${arguments[@]:1}")
      ;;
    -h | --help)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    *) usage ;;
  esac
  arguments=("${arguments[@]:1}")
done
if [ -n "$at" ]; then
  if ! [[ "$at" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || ! date -d "$at" >/dev/null 2>&1; then
    echo "--at takes a moment as \"YYYY-MM-DD HH:MM:SS\", not \"$at\"" >&2
    exit 2
  fi
  # AddressSanitizer's runtime must be the first library a program loads,
  # and libfaketime is preloaded before it.
  if $sanitize; then
    echo "--at cannot be combined with --sanitize" >&2
    exit 2
  fi
fi
if [ -n "$zone" ]; then
  if [ -z "$at" ]; then
    echo "--zone goes with --at" >&2
    exit 2
  fi
  if [[ "$zone" == *..* ]] || [ ! -f "/usr/share/zoneinfo/$zone" ]; then
    echo "no such time zone: $zone (see /usr/share/zoneinfo)" >&2
    exit 2
  fi
fi

bash tools/deps.sh

if [ "$(id -u)" -eq 0 ]; then
  user=stridelog-test
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --create-home --user-group --shell /usr/sbin/nologin --comment "Stridelog's tests" "$user"
  fi
  home="$(getent passwd "$user" | cut -d: -f6)"
  group="$(id -gn "$user")"
  install -d -o "$user" -g "$group" -m 0755 "$home"
  # The build folders, also ones root built earlier; only what the user does
  # not own yet changes hands.
  install -d -m 0755 build
  find build ! -user "$user" -exec chown -h "$user:$group" {} +
  if ! runuser -u "$user" -- test -r CMakeLists.txt -a -w build; then
    echo "The tests run as the user $user, who cannot read $PWD: put the tree where others may read it, or run this as a normal user." >&2
    exit 1
  fi
  if [ -d ../shared ] && ! runuser -u "$user" -- test -r ../shared -a -x ../shared; then
    echo "warning: $user cannot read ../shared; the tests that use it skip" >&2
  fi
  # What the build and the tests may use of root's environment; not root's
  # session (DISPLAY, D-Bus, XDG_RUNTIME_DIR), folders or compiler cache.
  environment=(HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/sh PATH="$PATH")
  while IFS= read -r name; do
    environment+=("$name=${!name}")
  done < <(compgen -e | grep -E '^(CI|TERM|LANG|LANGUAGE|LC_[A-Z_]+|TZ|(CMAKE|CTEST|STRIDELOG)_[A-Z0-9_]+|CCACHE_[A-Z0-9_]+|[A-Z]+SAN_OPTIONS)$' |
    grep -vE '^(CCACHE_DIR|CCACHE_BASEDIR)$')
  # Its git trusts this tree (owned by root): the package's build date and
  # the tests that copy the tree read it through git.
  environment+=(GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$PWD")
  # The X and ICE socket folders are root's, sticky and open to all, as X
  # expects: made by the tests' own servers they would be the test user's.
  for sockets in /tmp/.X11-unix /tmp/.ICE-unix; do
    [ -d "$sockets" ] || install -d -o root -g root -m 1777 "$sockets"
  done
  umask 022
  exec runuser -u "$user" -- env -i "${environment[@]}" bash tools/test.sh "$@"
fi

# The build's and the suite's temporary files (lintian's cache, the
# toolkit's runtime folder of a program run without one, the tests' own
# folders) go to a folder of its own, removed when the run ends. Its name is
# short: a program test without a runtime folder keeps its sockets below it,
# and a socket's whole path must fit in 107 bytes.
suite_tmp="$(mktemp -d "${TMPDIR:-/tmp}/sl.XXXXXX")"
trap 'rm -rf "$suite_tmp"' EXIT
export TMPDIR="$suite_tmp"

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build/test
options=()
if $sanitize; then
  build=build/sanitize
  options=(-DSTRIDELOG_SANITIZE=ON -DSTRIDELOG_BUILD_BENCH=OFF -DSTRIDELOG_UNITY_BUILD=OFF)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDELOG_WERROR=ON "${options[@]}"
# check-alone: every source of a unity batch compiled once more on its own,
# syntax only, so one that builds only beside its batch neighbours fails here.
# It costs three times the rest of the build from an empty compiler cache,
# which would take a cold run on a two-core CI machine past its time: CI
# (CI=true) leaves it to the file-by-file build of --sanitize, which
# compiles every source on its own anyway.
targets=(all)
if ! $sanitize && [ "${CI:-}" != true ]; then
  targets+=(check-alone)
fi
cmake --build "$build" --target "${targets[@]}"
cd "$build"
if [ -n "$at" ]; then
  faketime_library=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$' || true)
  if [ -z "$faketime_library" ]; then
    echo "--at needs libfaketime (Debian's faketime package)" >&2
    exit 1
  fi
  # The wall clock starts at the moment given when ctest starts, and every
  # test program it starts goes on from there rather than starting over: an
  # offset from the real clock, the same instant in every program whatever
  # its zone (a moment given as a date would be read again in each
  # program's own zone, and most tests run theirs in UTC).
  [ -z "$zone" ] || export TZ="$zone"
  printf -v offset '%+d' "$(($(date -d "$at" +%s) - $(date +%s)))"
  export FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1
  export LD_PRELOAD="$faketime_library${LD_PRELOAD:+:$LD_PRELOAD}"
  echo "Tests run from $(date '+%Y-%m-%d %H:%M:%S %Z (%z)' -d "$at")"
fi
ctest --output-on-failure -j"$(nproc)"
