#!/usr/bin/env bash
# How quickly the running program answers a user, measured on a Release build
# over a year of seeded history (not a timed test):
#
#   popover   StatusNotifierItem.Activate on the item, until the popover's
#             first frame is on screen
#   window    the tray menu's "Open Stridelog" (the item's exported menu),
#             until the main window has painted Today with its stored data
#   history   a click on History in the sidebar (its period as the window starts it), until painted
#             with the loaded period
#   year      then a click on the History page's Year segment, until painted
#             with the year loaded
#   heatmap   a click on Heat Map in the sidebar, until painted with its data
#   RSS       resident memory idle before any window, with the window open,
#             and a few seconds after it closed
#
# Each run prints its figures with the machine's load average; the medians
# follow. The program runs on a private desktop (Xvfb, a session bus,
# openbox and lxqt-panel as the tray host) in a throw-away home whose data
# folder stridelog-seed-store filled first. "Painted" is the program's own
# timing mark after a frame was flushed (Stridelog/App/PaintProbe.h, on only
# with QT_LOGGING_RULES); stridelog-ui-driver acts and reads the marks on the
# same monotonic clock. A popover that never comes on screen is reported as
# missing; the rest is measured anyway.
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release -j3 --target stridelog stridelog-seed-store stridelog-ui-driver
#   bash bench/Stridelog/ui-latency.sh build/release 7
set -euo pipefail
build=$(realpath "${1:?usage: ui-latency.sh <release build folder> [runs]}")
runs=${2:-5}
program=$build/Stridelog/stridelog
seed=$build/bench/Stridelog/stridelog-seed-store
driver=$build/bench/Stridelog/stridelog-ui-driver
for tool in "$program" "$seed" "$driver"; do
    [ -x "$tool" ] || { echo "missing $tool: build the targets named at the top of $0" >&2; exit 1; }
done

# The one place that knows where the program keeps its data, under a data
# home ($XDG_DATA_HOME).
data_folder() {
    echo "$1/stridelog"
}

# The program's settings file under a configuration home ($XDG_CONFIG_HOME).
settings_file() {
    echo "$1/stridelog/Stridelog.conf"
}

need() {
    local missing=0 t
    for t in Xvfb dbus-launch openbox lxqt-panel xdotool; do command -v "$t" >/dev/null || missing=1; done
    [ $missing -eq 0 ] && return 0
    local sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb dbus-x11 openbox lxqt-panel xdotool >/dev/null
}
need

state=$(mktemp -d /tmp/stridelog-ui-latency.XXXXXX)
pids=()
cleanup() {
    local p
    # The program's log stays for a look at what happened.
    [ -f "$state/stridelog.log" ] && cp "$state/stridelog.log" "${TMPDIR:-/tmp}/stridelog-ui-latency.log"
    for (( i=${#pids[@]}-1; i>=0; i-- )); do kill "${pids[i]}" 2>/dev/null || true; done
    sleep 0.5
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$state"
}
trap cleanup EXIT

# --- A private desktop
mkdir -p "$state/home/.config/lxqt" "$state/run" && chmod 700 "$state/run"
export HOME=$state/home XDG_CONFIG_HOME=$state/home/.config XDG_DATA_HOME=$state/home/.local/share \
    XDG_CACHE_HOME=$state/home/.cache XDG_RUNTIME_DIR=$state/run
display=$(( 500 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$(( display + 1 )); done
Xvfb ":$display" -screen 0 1600x900x24 -dpi 96 -noreset >"$state/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
openbox >"$state/openbox.log" 2>&1 &
pids+=($!)
sed 's/^plugins=.*/plugins=taskbar,statusnotifier,tray,worldclock/' /usr/share/lxqt/panel.conf \
    >"$XDG_CONFIG_HOME/lxqt/panel.conf"
lxqt-panel >"$state/panel.log" 2>&1 &
pids+=($!)
sleep 2

# --- A year of history, of a user who went through the welcome long ago
"$seed" "$(data_folder "$XDG_DATA_HOME")" 365
mkdir -p "$(dirname "$(settings_file "$XDG_CONFIG_HOME")")"
printf '[General]\nonboardingCompleted=true\n' >"$(settings_file "$XDG_CONFIG_HOME")"

# --- The program, with timing marks on
log=$state/stridelog.log
QT_LOGGING_RULES="com.orvoworks.stridelog.timing.debug=true" "$program" 2>"$log" &
pid=$!
pids+=("$pid")
until grep -q "counting" "$log"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early:"; cat "$log"; exit 1; }
    sleep 0.05
done
service=
for _ in $(seq 200); do
    service=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames | grep -o "org.kde.StatusNotifierItem-$pid-[0-9]*" | head -n 1 || true)
    [ -n "$service" ] && break
    sleep 0.05
done
[ -n "$service" ] || { echo "the program's tray item never appeared"; exit 1; }

rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
settle=${SETTLE_SECONDS:-4}
# Launch work over the year (badges, records) ends before anything is measured.
sleep $(( settle * 2 ))
idle=$(rss)
echo "idle RSS ${idle} MB (load $(load))"

# The main window: the program's visible top-level window with a title,
# waited for (a window manager may take seconds to map it).
window_id() {
    local w
    for _ in $(seq 300); do
        w=$(xdotool search --all --pid "$pid" --onlyvisible --name '.' 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return; }
        sleep 0.1
    done
}
# Whether a window is still on screen.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# A point on the screen, given in points from the top left of the window's
# inside (xwininfo's absolute corner; no window manager frame).
at() {
    local x y
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $4 }')
    echo "$(( x + $2 )) $(( y + $3 ))"
}
# The sidebar's rows (Today, History, Heat Map: 32 points apart, below the
# window's menu bar), and the History page's Year segment.
row() {
    case $2 in
    today) at "$1" 60 47 ;;
    history) at "$1" 60 79 ;;
    heatmap) at "$1" 60 111 ;;
    year) at "$1" 490 110 ;;
    week) at "$1" 363 110 ;;
    esac
}

results=$state/results
: >"$results"
export STRIDELOG_DRIVER_PID=$pid
# A window that comes late is measured as late, not left out.
export STRIDELOG_DRIVER_TIMEOUT_MS=${STRIDELOG_DRIVER_TIMEOUT_MS:-30000}
for run in $(seq 0 "$runs"); do
    # Run 0 warms up; it is not counted.
    before=$(load)
    popover=$(STRIDELOG_DRIVER_TIMEOUT_MS=2000 "$driver" "$log" activate "$service" -- "painted:popoverWindow|painted:stridelog::PopoverWindow" || true)
    if [ "$popover" != missing ]; then
        sleep 0.5
        "$driver" "$log" activate "$service" -- >/dev/null 2>&1 || true
    fi
    sleep 0.5
    window=$("$driver" "$log" menu "$service" "Open Stridelog" -- loaded:today painted:mainWindow || true)
    sleep 1
    w=$(window_id)
    [ -n "$w" ] || { echo "run $run: no main window on screen"; exit 1; }
    # shellcheck disable=SC2046
    history=$("$driver" "$log" click $(row "$w" history) -- loaded:history painted:mainWindow || true)
    sleep 0.5
    # shellcheck disable=SC2046
    year=$("$driver" "$log" click $(row "$w" year) -- loaded:history painted:mainWindow || true)
    sleep 0.5
    # Back to the week, so that every run switches to the year from it.
    # shellcheck disable=SC2046
    "$driver" "$log" click $(row "$w" week) -- loaded:history painted:mainWindow >/dev/null || true
    sleep 0.5
    # shellcheck disable=SC2046
    heatmap=$("$driver" "$log" click $(row "$w" heatmap) -- loaded:heatmap painted:mainWindow || true)
    sleep 0.5
    # Back to Today, which the next "Open Stridelog" restores.
    # shellcheck disable=SC2046
    "$driver" "$log" click $(row "$w" today) -- loaded:today painted:mainWindow >/dev/null || true
    sleep "$settle"
    open=$(rss)
    "$driver" close "$w"
    for _ in $(seq 50); do viewable "$w" || break; sleep 0.1; done
    viewable "$w" && { echo "run $run: the main window did not close"; exit 1; }
    sleep "$settle"
    closed=$(rss)
    # "Settings…" in the tray menu, the window closed, until the window is
    # painted with the Settings page; then back to Today and closed again.
    settings=$("$driver" "$log" menu "$service" "Settings…" -- painted:mainWindow || true)
    sleep 1
    w=$(window_id)
    [ -n "$w" ] || { echo "run $run: no Settings window on screen"; exit 1; }
    # shellcheck disable=SC2046
    "$driver" "$log" click $(row "$w" today) -- loaded:today painted:mainWindow >/dev/null || true
    sleep 0.5
    "$driver" close "$w"
    for _ in $(seq 50); do viewable "$w" || break; sleep 0.1; done
    sleep "$settle"
    after=$(load)
    printf 'run %d%s: popover %s, window %s, history %s, year %s, heat map %s, settings %s (ms wall, ms processor); RSS open %s MB, closed %s MB (load %s, then %s)\n' \
        "$run" "$([ "$run" = 0 ] && echo " (warm-up)")" "${popover// //}" "${window// //}" "${history// //}" \
        "${year// //}" "${heatmap// //}" "${settings// //}" "$open" "$closed" "$before" "$after"
    [ "$run" = 0 ] || echo "${popover%% *} ${window%% *} ${history%% *} ${heatmap%% *} $open $closed ${popover##* } ${window##* } ${history##* } ${heatmap##* } ${year%% *} ${year##* } ${settings%% *} ${settings##* }" >>"$results"
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "missing"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '$c != "missing" { print $c }' "$results" | median; }
range() { awk -v c="$1" '$c != "missing" { print $c }' "$results" | sort -g | sed -n '1p;$p' | paste -sd '-' -; }
missing() { awk -v c="$1" '$c == "missing"' "$results" | wc -l; }
echo "medians of $runs runs (range; runs missing; processor time of the program's threads):"
echo "  popover   $(column 1) ms ($(range 1); $(missing 1) missing; processor $(column 7) ms)   goal < 50 ms"
echo "  window    $(column 2) ms ($(range 2); $(missing 2) missing; processor $(column 8) ms)   goal < 250 ms"
echo "  history   $(column 3) ms ($(range 3); $(missing 3) missing; processor $(column 9) ms)   goal < 100 ms"
echo "  year      $(column 11) ms ($(range 11); $(missing 11) missing; processor $(column 12) ms)   History's Year segment, goal < 100 ms"
echo "  heat map  $(column 4) ms ($(range 4); $(missing 4) missing; processor $(column 10) ms)   goal < 100 ms"
echo "  settings  $(column 13) ms ($(range 13); $(missing 13) missing; processor $(column 14) ms)   \"Settings…\" with the window closed, goal < 250 ms"
echo "  RSS idle ${idle} MB, window open $(column 5) MB, after close $(column 6) MB   goal: within 10 MB of idle after close"
echo "load average at the end: $(load)"
