#!/usr/bin/env bash
# Builds the application (with its widget host and crash reporter) in release
# mode and starts it. The session is checked first: Stridelog counts on an
# X11 display, and says so before anything is installed or built.
set -euo pipefail
cd "$(dirname "$0")/.."

display="${DISPLAY:-}"
if [ -z "$display" ]; then
  if [ -n "${WAYLAND_DISPLAY:-}" ] || [ "${XDG_SESSION_TYPE:-}" = "wayland" ]; then
    echo "This is a Wayland-only session (no X11 display): Stridelog needs an X11 desktop session to count. Log in to an X11 session and run this again." >&2
  else
    echo "No X11 display (DISPLAY is not set): run this from an X11 desktop session." >&2
  fi
  exit 2
fi
# A local display (":0", ":1.0") is reachable through its socket.
if [[ "$display" =~ ^:([0-9]+)(\.[0-9]+)?$ ]] && [ ! -S "/tmp/.X11-unix/X${BASH_REMATCH[1]}" ]; then
  echo "The X11 display $display is not reachable: run this from an X11 desktop session." >&2
  exit 2
fi

bash tools/deps.sh --build

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIDELOG_BUILD_TESTS=OFF -DSTRIDELOG_BUILD_BENCH=OFF
cmake --build "$build" --target stridelog stridelog-widgets stridelog-crash-reporter
# Without a session bus the toolkit would start one of its own
# (dbus-launch --autolaunch) that outlives the program: a bus for this run
# only ends with it.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/bus" ] &&
  command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$build/Stridelog/stridelog" "$@"
fi
exec "$build/Stridelog/stridelog" "$@"
