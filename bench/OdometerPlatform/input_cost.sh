#!/usr/bin/env bash
# What watching input all day costs: starts a private Xvfb, starts three
# programs on it (the Stridelog sources with the engine's tick work, a
# minimal XInput2 client that selects raw motion, button and key events on
# the root window and only counts them, and Workrave, a peer that also
# watches input all day), drives the same 60 seconds of XTest input for all
# of them at once (pointer moves at 200 per second, a click every 50 moves,
# a wheel step every 25) and reads each program's CPU seconds over those 60
# seconds and its peak RSS from /proc.
#
# usage: bench/OdometerPlatform/input_cost.sh [build-dir] [seconds]
set -euo pipefail

build=${1:-build/release}
seconds=${2:-60}
bin="$build/bench/OdometerPlatform"
for program in stridelog-sources-bench xi2-raw-counter xtest-drive; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program (build the project first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is missing" >&2; exit 1; }
have_workrave=1
command -v workrave >/dev/null || { have_workrave=0; echo "workrave is missing (apt-get install workrave): skipped" >&2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private server on a free display number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

# Workrave wants a session bus; a private one of its own.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"

"$bin/stridelog-sources-bench" >"$work/stridelog.out" 2>"$work/stridelog.err" &
stridelog=$!; pids+=($stridelog)
"$bin/xi2-raw-counter" >"$work/counter.out" 2>&1 &
counter=$!; pids+=($counter)
if [ $have_workrave = 1 ]; then
  workrave >"$work/workrave.log" 2>&1 &
  workrave=$!; pids+=($workrave)
fi
sleep 5 # let everything settle before the measured stretch

# Utime + stime of a process and its descendants, in clock ticks.
ticks_of() {
  local root=$1 total=0 pid
  for pid in $(ps -o pid= --ppid "$root" 2>/dev/null) "$root"; do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")))
  done
  echo $total
}
# Peak resident set of a process and its descendants, in KiB.
hwm_of() {
  local root=$1 total=0 pid
  for pid in $(ps -o pid= --ppid "$root" 2>/dev/null) "$root"; do
    [ -r "/proc/$pid/status" ] || continue
    total=$((total + $(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")))
  done
  echo $total
}

names=(stridelog xi2-raw-counter)
procs=($stridelog $counter)
if [ $have_workrave = 1 ]; then names+=(workrave); procs+=($workrave); fi
declare -A before
for i in "${!procs[@]}"; do before[$i]=$(ticks_of "${procs[$i]}"); done

"$bin/xtest-drive" "$seconds" >"$work/drive.out"

hz=$(getconf CLK_TCK)
printf '%-18s %12s %14s %12s\n' program "cpu seconds" "% of one core" "peak RSS MiB"
for i in "${!procs[@]}"; do
  after=$(ticks_of "${procs[$i]}")
  cpu=$(awk -v t=$((after - ${before[$i]})) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }')
  share=$(awk -v c="$cpu" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * c / s }')
  rss=$(awk -v k="$(hwm_of "${procs[$i]}")" 'BEGIN { printf "%.1f", k / 1024 }')
  printf '%-18s %12s %14s %12s\n' "${names[$i]}" "$cpu" "$share" "$rss"
done
echo "input: $(cat "$work/drive.out")"
kill -INT $stridelog $counter 2>/dev/null || true
sleep 0.5
echo "stridelog counted: $(cat "$work/stridelog.out")"
echo "counter counted:   $(cat "$work/counter.out")"
