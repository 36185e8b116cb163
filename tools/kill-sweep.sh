#!/usr/bin/env bash
# Kills the real program (SIGKILL) at moments of its start on a damaged store,
# starts it again at once, and checks what that start leaves: the file sound,
# the history an uninterrupted repair keeps, the repair told, the damaged
# original kept byte for byte, no backup gone, no file of the repair left
# (tools/kill-sweep.py says how). A run by hand after a change to the store's
# opening or repair, not a test: 123 runs take about ten minutes.
#
#   bash tools/kill-sweep.sh [BUILD] [-- SWEEP OPTIONS]
#
# BUILD is a build folder holding the stridelog and stridelog-seed-store
# programs (build/test by default). The sweep runs in a home, an X display
# and a session bus of its own (cmake/in-own-home.sh, cmake/with-xvfb.sh,
# dbus-run-session); the server never resets, since the killed start may be
# its only client. Started by root, it runs as the user stridelog-test
# (tools/test.sh makes it), since root's access hides permission faults. The
# table goes to standard output in Markdown, the work folder is named on
# standard error. Options (tools/kill-sweep.py --help): --kinds
# page,header,garbage, --moments 0:400:10 (from exec), --anchor rebuilt or
# log:launched (moments from then), --before MS (a start killed there
# first), --days 1500.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  build=$1
  shift
fi
[ "${1:-}" = "--" ] && shift
build=$(cd "$build" && pwd)
program=$build/Stridelog/stridelog
seed=$build/bench/Stridelog/stridelog-seed-store
for file in "$program" "$seed"; do
  [ -x "$file" ] || { echo "missing $file (build the stridelog and stridelog-seed-store targets)" >&2; exit 1; }
done
command=(sh cmake/in-own-home.sh sh cmake/with-xvfb.sh "-screen 0 1920x1080x24 -dpi 96 -noreset"
  dbus-run-session -- python3 tools/kill-sweep.py --program "$program" --seed "$seed")
work=$(mktemp -d /tmp/kill-sweep.XXXXXX)
echo "work folder: $work" >&2
if [ "$(id -u)" -eq 0 ]; then
  chown stridelog-test: "$work"
  exec runuser -u stridelog-test -- env -u XAUTHORITY -u DBUS_SESSION_BUS_ADDRESS TMPDIR=/tmp \
    "${command[@]}" --work "$work" "$@"
fi
exec "${command[@]}" --work "$work" "$@"
