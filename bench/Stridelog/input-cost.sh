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
# Each program runs RUNS times (default 7), the programs taking turns; each
# run measures the CPU seconds of the program and its children over the
# driven stretch, their wake-ups per second (times a thread was put on a
# processor, from /proc/<pid>/task/*/schedstat), their peak RSS and their
# RSS after five seconds without input, and checks the program's own counts
# of clicks, wheel steps and key presses against what the driver made (a
# program that misses input is marked, so it cannot win). Stridelog's counts
# are read from its store after it quits; it runs with keyboard counting on
# and no window open (onboarding done, and the tray host there, so neither
# the welcome window nor a window for a missing tray comes up); for Stridelog each
# run also splits its wake-ups and processor time between the engine's
# thread (whose 50 ms tick under input is fixed) and everything else, and
# lists every thread by name with its share. Prints medians
# with their min-max spread, the ratios to the floor and to Workrave, and
# the machine's load before, during and after: a ratio measured beside
# builds flatters the heavier program, so a load above 2 is flagged and the
# comparison should be repeated.
#
# Then, unless REST_SECONDS is 0, the at-rest comparison: Stridelog and the
# floor each run REST_SECONDS (default 600) without any input, and their CPU
# seconds over that stretch and their wake-ups per second are printed.
# SETTLE (default 3) is how many seconds each program runs before a measured
# stretch begins, driven or at rest: Stridelog's first write to a fresh store
# and the day's backup after it come about 30 s after the start, once a day,
# so SETTLE=40 measures a stretch as the rest of the day has it.
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target stridelog xi2-raw-counter same-work-floor xtest-drive process-cpu
#   bash bench/Stridelog/input-cost.sh [build-dir] [seconds]
#
# Needs Xvfb, dbus-launch and sqlite3; Workrave is installed with apt-get
# when it is missing and the package is available (skipped otherwise).
# PROGRAM_CORE (default 6) and DRIVER_CORE (default 7) pin the measured
# program and the server with the driver to cores of their own; PROGRAMS
# names the programs to run (default all four). Each program runs on a
# desktop with a tray host (openbox and lxqt-panel, on the server's core and
# not counted in the program's figures); TRAY_HOST=0 leaves the bare server.
set -euo pipefail

build=${1:-build/release}
seconds=${2:-60}
runs=${RUNS:-7}
rest_seconds=${REST_SECONDS:-600}
settle=${SETTLE:-3}
tray_host=${TRAY_HOST:-1}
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
if [ "$tray_host" = 1 ]; then
  for tool in openbox lxqt-panel; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install openbox lxqt-panel, or TRAY_HOST=0)" >&2; exit 1; }
  done
fi
if [[ " ${programs[*]} " == *" workrave "* ]] && ! command -v workrave >/dev/null; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # A fresh machine's package lists may be empty until updated once.
  apt-cache policy workrave 2>/dev/null | grep -q 'Candidate: [0-9]' \
    || "${sudo_cmd[@]}" apt-get update -q >/dev/null 2>&1 || true
  if apt-cache policy workrave 2>/dev/null | grep -q 'Candidate: [0-9]'; then
    echo "installing workrave" >&2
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
# Processor time of a process and its descendants so far, in nanoseconds:
# from each process's CPU-time clock (bench/OdometerPlatform/process-cpu),
# else from the clock ticks above (10 ms steps, coarse beside 0.2 s).
cpu_ns_of() {
  if [ -x "$bin/process-cpu" ]; then
    local pids; pids=$(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null || echo "$1")
    # shellcheck disable=SC2086
    "$bin/process-cpu" $pids | awk '{ t += $1 } END { printf "%.0f\n", t }'
  else
    echo $(( $(ticks_of "$1") * (1000000000 / hz) ))
  fi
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
# Times the threads of a process and its descendants were put on a processor.
wakeups_of() {
  local total=0 pid task
  for pid in $(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null || echo "$1"); do
    for task in /proc/"$pid"/task/*; do
      [ -r "$task/schedstat" ] || continue
      total=$((total + $(awk '{ print $3 }' "$task/schedstat")))
    done
  done
  echo $total
}
# One line per thread of a process: its id, on-processor nanoseconds and the
# times it was put on a processor (/proc/<pid>/task/*/schedstat).
threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    [ -r "$task/schedstat" ] && echo "${task##*/} $(cut -d' ' -f1,3 "$task/schedstat")"
  done
}
# The engine against the rest of the program, from two threads_of lists over
# `span` seconds: the engine is the thread put on a processor most often
# (its tick wakes it twenty times a second under input; at rest it is still
# the busiest), the rest is every other thread.
engine_split() {
  join <(sort "$1") <(sort "$2") | awk -v s="$3" '
    { ns[$1] = $4 - $2; w[$1] = $5 - $3; if (w[$1] > most) { most = w[$1]; engine = $1 } }
    END {
      for (t in ns) if (t != engine) { rns += ns[t]; rw += w[t] }
      printf "engine %.1f ms %.1f/s, rest %.1f ms %.1f/s", ns[engine] / 1e6, w[engine] / s, rns / 1e6, rw / s
    }'
}
# Each thread by name from two threads_of lists over `span` seconds: its
# processor milliseconds and wake-ups a second, busiest first.
thread_table() {
  join <(sort "$1") <(sort "$2") | while read -r tid ns0 w0 ns1 w1; do
    printf '%s %s %s\n' "$(tr ' ' '_' <"/proc/$3/task/$tid/comm" 2>/dev/null || echo "$tid")" $((ns1 - ns0)) $((w1 - w0))
  done | sort -k2,2nr | awk -v s="$4" '$2 > 0 { printf "%s%s %.1f ms %.1f/s", sep, $1, $2 / 1e6, $3 / s; sep = ", " }'
}
# Resident set of a process and its descendants now, in KiB.
rss_of() {
  local total=0 pid
  for pid in $(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null || echo "$1"); do
    [ -r "/proc/$pid/status" ] || continue
    total=$((total + $(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")))
  done
  echo $total
}
load1() { cut -d' ' -f1 /proc/loadavg; }
wait_gone() {
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
}
field() { awk -v k="$2" '{ for (i = 1; i < NF; ++i) if ($i == k) { print $(i + 1); exit } }' <<<"$1"; }

hz=$(getconf CLK_TCK)
load_before=$(load1)
echo "load before: $(uptime)"
echo "each program $runs times, ${seconds} s of input each; program on core $program_core, server and driver on $driver_core"
results="$root/results"
: >"$results"

# one_run NAME RUN MODE: MODE "drive" gives the program the script's input
# for `seconds`; "rest" leaves it alone for `rest_seconds`.
one_run() {
  local name=$1 run=$2 mode=$3 work="$root/$1-$2-$3"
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
    # A desktop as a user has it: openbox and lxqt-panel, whose status
    # notifier is the tray host, on the server's core. Without a tray host
    # the program would open a window of its own at the start (the user
    # could not reach it otherwise), and its figures would be those of a
    # window under the script's input.
    local desktop=()
    if [ "$tray_host" = 1 ]; then
      mkdir -p "$XDG_CONFIG_HOME/lxqt"
      sed 's/^plugins=.*/plugins=taskbar,statusnotifier,tray,worldclock/' /usr/share/lxqt/panel.conf \
        >"$XDG_CONFIG_HOME/lxqt/panel.conf"
      # One desktop: openbox turns a wheel step on the desktop into a switch
      # to the next desktop, and the script's ten wheel steps a second would
      # tell every program on the server of a new desktop each time.
      sed 's|<number>[0-9]*</number>|<number>1</number>|' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
      taskset -c "$driver_core" openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
      desktop+=($!)
      taskset -c "$driver_core" lxqt-panel >"$work/panel.log" 2>&1 &
      desktop+=($!)
      for _ in $(seq 200); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q 'boolean true' && break
        sleep 0.05
      done
    fi
    trap 'kill ${desktop[*]} $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT
    local pid
    case $name in
      stridelog)
        mkdir -p -m 0700 "$XDG_CONFIG_HOME/stridelog"
        # Keyboard counting on, and no window: the welcome window of a first
        # start, and the hint shown when the tray host is missing, would take
        # the focus and the script's input.
        printf '[General]\nkeyboardCountingEnabled=true\nonboardingCompleted=true\nmenuBarHintShown=true\n' \
          >"$XDG_CONFIG_HOME/stridelog/Stridelog.conf"
        setsid taskset -c "$program_core" "$app" >"$work/out" 2>"$work/err" &
        pid=$!
        for _ in $(seq 1200); do grep -q counting "$work/err" && break; kill -0 $pid || break; sleep 0.05; done
        grep -q counting "$work/err" || { echo "$name run $run: never counting" >&2; cat "$work/err" >&2; }
        ;;
      workrave) setsid taskset -c "$program_core" workrave >"$work/out" 2>"$work/err" & pid=$! ;;
      *) setsid taskset -c "$program_core" "$bin/$name" >"$work/out" 2>"$work/err" & pid=$! ;;
    esac
    sleep "$settle" # everything settles before the measured stretch
    local before after wakes_before wakes_after drive counts load span
    load=$(load1)
    before=$(cpu_ns_of $pid)
    wakes_before=$(wakeups_of $pid)
    [ "$name" = stridelog ] && threads_of $pid >"$work/threads-before"
    if [ "$mode" = drive ]; then
      span=$seconds
      drive=$(taskset -c "$driver_core" "$bin/xtest-drive" "$seconds")
    else
      span=$rest_seconds
      sleep "$rest_seconds"
      drive="moves 0 clicks 0 steps 0 keys 0"
    fi
    after=$(cpu_ns_of $pid)
    wakes_after=$(wakeups_of $pid)
    local split=""
    if [ "$name" = stridelog ]; then
      threads_of $pid >"$work/threads-after"
      split=$(engine_split "$work/threads-before" "$work/threads-after" "$span")
      thread_table "$work/threads-before" "$work/threads-after" $pid "$span" >"$work/thread-table"
    fi
    local hwm; hwm=$(hwm_of $pid)
    # Idle: five seconds after the last input.
    [ "$mode" = drive ] && sleep 5
    local idle; idle=$(rss_of $pid)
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
    local check=ok key checked=0
    drive="$drive presses $(( $(field "$drive" clicks) + $(field "$drive" steps) ))"
    for key in clicks steps presses keys; do
      local want got; want=$(field "$drive" $key); got=$(field "$counts" $key)
      [ -z "$got" ] && continue # a count the program does not keep
      checked=$((checked + 1))
      [ "$got" = "$want" ] || check="MISSED $key $got of $want"
    done
    [ "$checked" -gt 0 ] || check="UNCHECKED"
    local per_second; per_second=$(awk -v w=$((wakes_after - wakes_before)) -v s="$span" 'BEGIN { printf "%.1f", w / s }')
    echo "$mode $name $run $((after - before)) $hwm $idle $per_second $load $check" >>"$results"
    [ -n "$split" ] && echo "$mode $run $split" >>"$results.threads"
    printf '%-5s %-16s run %d: cpu %s s, %s wake-ups/s, peak RSS %s MiB, idle RSS %s MiB, load %s, counted: %s (driver: %s) %s\n' \
      "$mode" "$name" "$run" "$(awk -v t=$((after - before)) 'BEGIN { printf "%.3f", t / 1e9 }')" "$per_second" \
      "$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')" "$(awk -v k="$idle" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$load" "$counts" "$drive" "$check"
    [ -n "$split" ] && echo "      stridelog's threads: $split" && echo "      by name: $(cat "$work/thread-table")"
    true
  )
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
}

# summary MODE: one line per program, medians with their min-max spread.
summary() {
  local mode=$1 name
  printf '%-16s %22s %16s %20s %20s %s\n' program "cpu s median (range)" "wake-ups/s" "peak RSS MiB" "idle RSS MiB" "counts"
  for name in "${programs[@]}"; do
    awk -v m="$mode" -v n="$name" '
      $1 == m && $2 == n { ++c; cpu[c] = $4 / 1e9; rss[c] = $5 / 1024; idle[c] = $6 / 1024; wake[c] = $7
                           if ($9 != "ok") bad = $9 }
      function sort(a, n,   i, j, t) {
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      }
      function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
      function spread(a, n, f) { sort(a, n); return sprintf(f, a[1], a[n]) }
      END {
        if (!c) exit
        printf "%-16s %8.3f (%s) %6.1f (%s) %6.1f (%s) %6.1f (%s) %s\n", n,
          median(cpu, c), spread(cpu, c, "%.3f-%.3f"), median(wake, c), spread(wake, c, "%.1f-%.1f"),
          median(rss, c), spread(rss, c, "%.0f-%.0f"), median(idle, c), spread(idle, c, "%.0f-%.0f"),
          m == "rest" ? "no input" : (bad ? "MISSED INPUT" : "all checked")
      }' "$results"
  done
}
median_of() { awk -v n="$1" '$1 == n { print $2 }' "$2"; }
loads() { awk -v m="$1" '$1 == m { if (lo == "" || $8 < lo) lo = $8; if (hi == "" || $8 > hi) hi = $8 } END { printf "%s-%s", lo, hi }' "$results"; }

for run in $(seq "$runs"); do
  for name in "${programs[@]}"; do one_run "$name" "$run" drive; done
done

load_after=$(load1)
echo "load after: $(uptime)"
echo
echo "with input (${seconds} s, $runs runs each, load $load_before before, $(loads drive) during, $load_after after):"
summary drive | tee "$root/summary"
floor=$(median_of same-work-floor "$root/summary")
stride=$(median_of stridelog "$root/summary")
awk -v s="$stride" -v f="$floor" 'BEGIN { if (f > 0) printf "stridelog / same-work floor: %.2f (goal at most 1.3)\n", s / f }'
if [ -s "$results.threads" ]; then
  # The engine's tick cadence is fixed (50 ms under input); the goal of at
  # most 10 wake-ups a second is for everything else.
  awk '$1 == "drive" { e[++n] = $6 + 0; r[n] = $10 + 0 }
    function sort(a, n,   i, j, t) { for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
    function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END { if (n) printf "stridelog wake-ups/s: engine %.1f, everything else %.1f (goal at most 10)\n", median(e, n), median(r, n) }' \
    "$results.threads"
  # Everything beside the engine, in processor milliseconds per `seconds`
  # of input: at most 15 per 30 s (0.12 ms for each of 120 snapshots).
  awk -v s="$seconds" '$1 == "drive" { e[++n] = $4 + 0; r[n] = $8 + 0 }
    function sort(a, n,   i, j, t) { for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
    function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END { if (n) { em = median(e, n); rm = median(r, n)
      printf "stridelog processor ms per %d s: engine %.1f (%.1f-%.1f), everything else %.1f (%.1f-%.1f) (goal at most %.1f)\n", s, em, e[1], e[n], rm, r[1], r[n], 15 * s / 30 } }' \
    "$results.threads"
fi
if grep -q '^workrave' "$root/summary"; then
  awk -v s="$stride" -v w="$(median_of workrave "$root/summary")" 'BEGIN { if (w > 0) printf "stridelog / workrave: %.2f (goal below 0.9)\n", s / w }'
fi
if awk -v a="$load_before" -v b="$load_after" -v d="$(loads drive)" 'BEGIN { split(d, r, "-"); exit !(a > 2 || b > 2 || r[2] > 2) }'; then
  echo "LOAD ABOVE 2: the machine was not quiet; repeat the comparison"
fi

if [ "$rest_seconds" != 0 ]; then
  rest_programs=()
  for name in "${programs[@]}"; do
    case $name in stridelog | same-work-floor) rest_programs+=("$name") ;; esac
  done
  echo
  echo "at rest: ${rest_seconds} s without input, once each"
  for name in "${rest_programs[@]}"; do one_run "$name" 1 rest; done
  programs=("${rest_programs[@]}")
  echo "at rest (${rest_seconds} s, load $(loads rest), $(load1) after):"
  summary rest | tee "$root/rest"
  awk '$1 == "rest" { printf "stridelog at rest, per thread: %s\n", substr($0, index($0, $3)) }' "$results.threads" 2>/dev/null || true
  awk -v s="$(median_of stridelog "$root/rest")" -v f="$(median_of same-work-floor "$root/rest")" \
    'BEGIN { if (f > 0) printf "at rest, stridelog / same-work floor: %.2f (goal at most 1)\n", s / f }'
fi
