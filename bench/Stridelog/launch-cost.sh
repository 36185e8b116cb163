#!/usr/bin/env bash
# What starting the stridelog program costs, measured on a Release build (not
# a timed test): the time from exec to "counting" (the engine started after
# the store, the live state and every service were built) and the resident
# memory a few seconds later with no window open. The first run starts in an
# empty home (the data folder and the database are created); the later ones
# reuse it, as every launch after the first does.
#
#   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIDELOG_BUILD_TESTS=OFF
#   cmake --build build/bench --target stridelog
#   bash bench/Stridelog/launch-cost.sh build/bench/Stridelog/stridelog
#
# With SEED_DAYS (3650 for ten years) the home is first given that many days
# of history by the build's stridelog-seed-store (one write a day), so every
# run starts over a long history, the first one too; its settings say what
# they say for a user with that history: the welcome tour was taken and the
# hint for a hidden tray icon shown, so no window opens at the start.
#
# The runs share one desktop with a tray host (openbox and lxqt-panel, as a
# user has it), since without one the program opens its main window at the
# start; TRAY_HOST=0 leaves the bare server.
set -euo pipefail
program=$(realpath "${1:-build/bench/Stridelog/stridelog}")
runs=${RUNS:-6}
settle=${SETTLE_SECONDS:-3}

measure() {
    local home
    home=$(mktemp -d)
    mkdir -p "$home/run" && chmod 700 "$home/run"
    local seeded=""
    if [ -n "${SEED_DAYS:-}" ]; then
        local seed; seed="$(dirname "$program")/../bench/Stridelog/stridelog-seed-store"
        [ -x "$seed" ] || { echo "missing $seed (build the stridelog-seed-store target)" >&2; exit 1; }
        mkdir -p "$home/share/stridelog"
        "$seed" "$home/share/stridelog" "$SEED_DAYS" --by-day >&2
        seeded="$SEED_DAYS days seeded, $(du -m "$home/share/stridelog" | cut -f1) MB"
        mkdir -p -m 0700 "$home/config/stridelog"
        printf '[General]\nonboardingCompleted=true\nmenuBarHintShown=true\n' >"$home/config/stridelog/Stridelog.conf"
    fi
    for run in $(seq 1 "$runs"); do
        local log="$home/log.$run"
        : > "$log"
        local start end pid rss
        start=$(date +%s%N)
        HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
            "$program" 2> "$log" &
        pid=$!
        until grep -q "counting" "$log"; do
            kill -0 "$pid" 2>/dev/null || { echo "run $run: the program ended early"; cat "$log"; exit 1; }
            sleep 0.002
        done
        end=$(date +%s%N)
        local ticks cpu
        ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        cpu=$(( ticks * 1000 / $(getconf CLK_TCK) ))
        sleep "$settle"
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
        kill -TERM "$pid"
        wait "$pid" || true
        printf 'run %d (%s): launch to counting %d ms (processor %d ms), RSS %.1f MB\n' "$run" \
            "$([ -n "$seeded" ] && echo "$seeded" || { [ "$run" = 1 ] && echo "empty home" || echo "existing data"; })" \
            $(( (end - start) / 1000000 )) "$cpu" "$(awk -v kb="$rss" 'BEGIN { print kb / 1024 }')"
    done
    rm -rf "$home"
}

# -noreset: a desktop's X server stays up between clients. Without it Xvfb
# starts over whenever its last client leaves (the program of the run before),
# and the next run waits some hundred milliseconds for the X connection to be
# accepted, a cost no real session has.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1920x1080x24 -dpi 96 -noreset' env SEED_DAYS="${SEED_DAYS:-}" bash "$0" "$program"
fi
desktop=()
if [ "${TRAY_HOST:-1}" = 1 ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    for tool in dbus-launch openbox lxqt-panel; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install dbus-x11 openbox lxqt-panel, or TRAY_HOST=0)" >&2; exit 1; }
    done
    eval "$(dbus-launch --sh-syntax)"
    desktop_home=$(mktemp -d)
    mkdir -p "$desktop_home/lxqt"
    sed 's/^plugins=.*/plugins=taskbar,statusnotifier,tray,worldclock/' /usr/share/lxqt/panel.conf >"$desktop_home/lxqt/panel.conf"
    sed 's|<number>[0-9]*</number>|<number>1</number>|' /etc/xdg/openbox/rc.xml >"$desktop_home/openbox.xml"
    openbox --config-file "$desktop_home/openbox.xml" >/dev/null 2>&1 &
    desktop+=($!)
    XDG_CONFIG_HOME="$desktop_home" lxqt-panel >/dev/null 2>&1 &
    desktop+=($!)
    trap 'kill ${desktop[*]} $DBUS_SESSION_BUS_PID 2>/dev/null || true; rm -rf "$desktop_home"' EXIT
    for _ in $(seq 200); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q 'boolean true' && break
        sleep 0.05
    done
fi
measure
