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
set -euo pipefail
cd "$(dirname "$0")/.."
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
  umask 022
  exec runuser -u "$user" -- env -i "${environment[@]}" bash tools/test.sh "$@"
fi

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
# check-alone: every source of a unity batch compiled once more on its own,
# syntax only, so one that builds only beside its batch neighbours fails here.
cmake --build "$build" --target all check-alone
cd "$build"
ctest --output-on-failure -j"$(nproc)"
