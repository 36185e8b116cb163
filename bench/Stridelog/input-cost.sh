#!/usr/bin/env bash
# What watching input all day costs: the stridelog program beside its peers,
# each program alone on a private Xvfb of its own, all given the same XTest
# input (bench/OdometerPlatform/xtest-drive: pointer moves at 200 a second, a
# click every 50 moves, a wheel step every 25, a key press every 20, and one
# second of rest in ten). The peers:
#   workrave         a break reminder that also watches input all day
#   xi2-raw-counter  raw motion, button and key events counted, nothing else
#   same-work-floor  the least that does Stridelog's work: the pointer polled
#                    at the engine's cadence (50 ms while input arrives, 0.5 s
#                    after 2 s without), raw buttons, wheel steps and keys
# Each program runs RUNS times (default 5), the programs taking turns; each
# run measures the CPU seconds of the program and its children over the
# driven stretch and their peak RSS, and checks the program's own counts of
# clicks, wheel steps and key presses against what the driver made (a
# program that misses input is marked, so it cannot win). Stridelog's counts
# are read from its store after it quits; it runs with keyboard counting on
# and no window open. Prints medians and ranges and the machine's load.
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target stridelog xi2-raw-counter same-work-floor xtest-drive
#   bash bench/Stridelog/input-cost.sh [build-dir] [seconds]
#
# Needs Xvfb, dbus-launch and sqlite3; Workrave is installed with apt-get
# when it is missing and the package is available (skipped otherwise).
# PROGRAM_CORE (default 6) and DRIVER_CORE (default 7) pin the measured
# program and the server with the driver to cores of their own; PROGRAMS
# names the programs to run (default all four).
set -euo pipefail

build=${1:-build/release}
seconds=${2:-60}
runs=${RUNS:-5}
program_core=${PROGRAM_CORE:-6}
driver_core=${DRIVER_CORE:-7}
bin="$build/bench/OdometerPlatform"
app="$build/Stridelog/stridelog"
read -r -a programs <<<"${PROGRAMS:-stridelog same-work-floor xi2-raw-counter workrave}"
needed=("$bin/xtest-drive")
for name in "${programs[@]}"; do
  case $name in
    stridelog) needed+=("$app") ;;
    workrave) ;;
    *) needed+=("$bin/$name") ;;
  esac
done
for program in "${needed[@]}"; do
  [ -x "$program" ] || { echo "missing $program (build it first, see the head of this script)" >&2; exit 1; }
done
for tool in Xvfb dbus-launch sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb dbus-x11 sqlite3)" >&2; exit 1; }
done
if [[ " ${programs[*]} " == *" workrave "* ]] && ! command -v workrave >/dev/null; then
  if apt-cache policy workrave 2>/dev/null | grep -q 'Candidate: [0-9]'; then
    echo "installing workrave" >&2
    sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -q workrave >/dev/null || true
  fi
  if ! command -v workrave >/dev/null; then
    echo "workrave is not available: skipped" >&2
    read -r -a programs <<<"$(tr ' ' '\n' <<<"${programs[*]}" | grep -vx workrave | tr '\n' ' ')"
  fi
fi

root=$(mktemp -d)
live=()
cleanup() {
  for pid in "${live[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

# Utime + stime of a process and its descendants, in clock ticks.
ticks_of() {
  local total=0 pid
  for pid in $(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null || echo "$1"); do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")))
  done
  echo $total
}
# Peak resident set of a process and its descendants, in KiB.
hwm_of() {
  local total=0 pid
  for pid in $(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null || echo "$1"); do
    [ -r "/proc/$pid/status" ] || continue
    total=$((total + $(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")))
  done
  echo $total
}
wait_gone() {
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
}
field() { awk -v k="$2" '{ for (i = 1; i < NF; ++i) if ($i == k) { print $(i + 1); exit } }' <<<"$1"; }

hz=$(getconf CLK_TCK)
echo "load before: $(uptime)"
echo "each program $runs times, ${seconds} s of input each; program on core $program_core, server and driver on $driver_core"
results="$root/results"
: >"$results"

one_run() {
  local name=$1 run=$2 work="$root/$1-$2"
  mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
  exec 3>"$work/display"
  taskset -c "$driver_core" Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  local xvfb=$!; live+=($xvfb)
  exec 3>&-
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  (
    export DISPLAY=":$(head -n1 "$work/display")" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    unset WAYLAND_DISPLAY
    eval "$(dbus-launch --sh-syntax)"
    trap 'kill $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT
    local pid
    case $name in
      stridelog)
        mkdir -p -m 0700 "$XDG_CONFIG_HOME/stridelog"
        printf '[General]\nkeyboardCountingEnabled=true\n' >"$XDG_CONFIG_HOME/stridelog/Stridelog.conf"
        setsid taskset -c "$program_core" "$app" >"$work/out" 2>"$work/err" &
        pid=$!
        for _ in $(seq 1200); do grep -q counting "$work/err" && break; kill -0 $pid || break; sleep 0.05; done
        grep -q counting "$work/err" || { echo "$name run $run: never counting" >&2; cat "$work/err" >&2; }
        ;;
      workrave) setsid taskset -c "$program_core" workrave >"$work/out" 2>"$work/err" & pid=$! ;;
      *) setsid taskset -c "$program_core" "$bin/$name" >"$work/out" 2>"$work/err" & pid=$! ;;
    esac
    sleep 3 # everything settles before the measured stretch
    local before after drive counts
    before=$(ticks_of $pid)
    drive=$(taskset -c "$driver_core" "$bin/xtest-drive" "$seconds")
    after=$(ticks_of $pid)
    local hwm; hwm=$(hwm_of $pid)
    case $name in
      stridelog) kill -TERM $pid ;;
      # Only a quit of its own writes its statistics.
      workrave) dbus-send --session --type=method_call --dest=org.workrave.Workrave /org/workrave/Workrave/UI \
                  org.workrave.ControlInterface.Quit || kill -TERM $pid ;;
      *) kill -INT $pid ;;
    esac
    wait_gone $pid
    case $name in
      stridelog)
        local db; db=$(find "$XDG_DATA_HOME" -name 'store*.sqlite' -not -path '*Backups*' | head -n1)
        counts=$(sqlite3 "$db" "SELECT 'clicks', (SELECT COALESCE(SUM(clicks_left + clicks_right + clicks_other), 0) FROM hour_bucket),
          'steps', (SELECT CAST(ROUND(COALESCE(SUM(h.scroll_m / (40 * d.reported_width_mm / 1000.0 / d.point_width)), 0)) AS INTEGER)
                    FROM hour_bucket h JOIN display d ON d.id = h.display_id),
          'keys', (SELECT COALESCE(SUM(key_presses), 0) FROM key_hour);" | tr '|' ' ')
        ;;
      workrave)
        # Its statistics line "m 6 active movement click-movement movement-time
        # presses keystrokes"; it counts wheel steps as button presses.
        counts=$(awk '$1 == "m" { c = $7; k = $8 } END { printf "presses %s keys %s", c, k }' "$HOME/.workrave/todaystats" 2>/dev/null || true)
        ;;
      *) counts=$(cat "$work/out") ;;
    esac
    local check=ok key
    drive="$drive presses $(( $(field "$drive" clicks) + $(field "$drive" steps) ))"
    for key in clicks steps presses keys; do
      local want got; want=$(field "$drive" $key); got=$(field "$counts" $key)
      [ -z "$got" ] && continue # a count the program does not keep
      [ "$got" = "$want" ] || check="MISSED $key $got of $want"
    done
    echo "$name $run $((after - before)) $hwm $check" >>"$results"
    printf '%-16s run %d: cpu %s s, peak RSS %s MiB, counted: %s (driver: %s) %s\n' "$name" "$run" \
      "$(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }')" \
      "$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')" "$counts" "$drive" "$check"
  )
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
}

for run in $(seq "$runs"); do
  for name in "${programs[@]}"; do one_run "$name" "$run"; done
done

echo "load after: $(uptime)"
echo
printf '%-16s %22s %22s %s\n' program "cpu s median (range)" "peak RSS MiB (range)" "counts"
for name in "${programs[@]}"; do
  awk -v n="$name" -v hz="$hz" '
    $1 == n { cpu[++c] = $3 / hz; rss[c] = $4 / 1024; if ($5 != "ok") bad = 1 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      lo = hi = cpu[1]; rlo = rhi = rss[1]
      for (i = 1; i <= c; ++i) { if (cpu[i] < lo) lo = cpu[i]; if (cpu[i] > hi) hi = cpu[i]; if (rss[i] < rlo) rlo = rss[i]; if (rss[i] > rhi) rhi = rss[i] }
      printf "%-16s %8.2f (%.2f-%.2f) %9.1f (%.1f-%.1f) %s\n", n, median(cpu, c), lo, hi, median(rss, c), rlo, rhi, bad ? "MISSED INPUT" : "all checked"
    }' "$results"
done | tee "$root/summary"
median_of() { awk -v n="$1" '$1 == n { print $2 }' "$root/summary"; }
floor=$(median_of same-work-floor)
stride=$(median_of stridelog)
awk -v s="$stride" -v f="$floor" 'BEGIN { if (f > 0) printf "stridelog / same-work floor: %.2f (goal at most 1.5)\n", s / f }'
if grep -q '^workrave' "$root/summary"; then
  awk -v s="$stride" -v w="$(median_of workrave)" 'BEGIN { if (w > 0) printf "stridelog / workrave: %.2f (goal below 1)\n", s / w }'
fi
