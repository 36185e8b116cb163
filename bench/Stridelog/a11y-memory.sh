#!/usr/bin/env bash
# Whether the program's memory levels off under a screen reader (not a
# timed test): the program on a private desktop (Xvfb, a session bus with
# the accessibility bus, openbox) over two months of seeded history, and
# a reader (a11y-memory-walk.py, pyatspi) that walks the whole AT-SPI tree
# once after each page or Settings pane switch, round after round,
# (two switches a round), sampling the resident memory after each round. Prints one
# JSON line per sample; the first and last few tell whether it levels off.
#
#   bash bench/Stridelog/a11y-memory.sh build/dev 300 [walks after each switch, 1]
#   HEAPTRACK=1 bash bench/Stridelog/a11y-memory.sh build/dev 100   # under heaptrack
set -euo pipefail
build=$(realpath "${1:?usage: a11y-memory.sh <build folder> [rounds]}")
rounds=${2:-300}
walks=${3:-1}
here=$(dirname "$(realpath "$0")")
program=$build/Stridelog/stridelog
seed=$build/bench/Stridelog/stridelog-seed-store
for tool in "$program" "$seed"; do
    [ -x "$tool" ] || { echo "missing $tool: build stridelog and stridelog-seed-store" >&2; exit 1; }
done
for t in Xvfb dbus-launch openbox /usr/bin/python3; do command -v "$t" >/dev/null || { echo "needs $t" >&2; exit 1; }; done

state=$(mktemp -d /tmp/stridelog-a11y-memory.XXXXXX)
pids=()
cleanup() {
    for (( i=${#pids[@]}-1; i>=0; i-- )); do kill "${pids[i]}" 2>/dev/null || true; done
    sleep 0.5
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    [ -f "$state/stridelog.log" ] && cp "$state/stridelog.log" "${TMPDIR:-/tmp}/stridelog-a11y-memory.log"
    rm -rf "$state"
}
trap cleanup EXIT

mkdir -p "$state/home/.config/stridelog" "$state/run" && chmod 700 "$state/run"
export HOME=$state/home XDG_CONFIG_HOME=$state/home/.config XDG_DATA_HOME=$state/home/.local/share \
    XDG_CACHE_HOME=$state/home/.cache XDG_RUNTIME_DIR=$state/run
display=$(( 500 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$(( display + 1 )); done
Xvfb ":$display" -screen 0 1920x1080x24 -dpi 96 -noreset >"$state/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
openbox >"$state/openbox.log" 2>&1 &
pids+=($!)

"$seed" "$XDG_DATA_HOME/stridelog" 60 --by-day >/dev/null
printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/stridelog/Stridelog.conf"

run=("$program" "stridelog://open?tab=today")
[ -n "${HEAPTRACK:-}" ] && run=(heaptrack -o "${TMPDIR:-/tmp}/stridelog-a11y-memory" "${run[@]}")
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${run[@]}" >"$state/stridelog.log" 2>&1 &
top=$!
pids+=("$top")
# The program itself: the process started, or (under heaptrack) its
# descendant of that name. Other users' programs of the same name are not
# looked at.
program_pid() {
    local p=$1 c
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = stridelog ] && { echo "$p"; return; }
    for c in $(ps -o pid= --ppid "$p"); do program_pid "$c"; done
}
pid=
for _ in $(seq 600); do
    pid=$(program_pid "$top" | head -n 1)
    [ -n "$pid" ] && grep -q "launched" "$state/stridelog.log" && break
    sleep 0.1
done
[ -n "$pid" ] || { echo "the program did not start"; cat "$state/stridelog.log"; exit 1; }
/usr/bin/python3 "$here/a11y-memory-walk.py" "$pid" "$rounds" "$walks"
