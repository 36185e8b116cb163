#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12. Run by hand, as
# root (CI does not run it); it takes a while (see docs/building.md).
#
#   bash tools/check-fresh-debian.sh [folder]
#
# Makes a minimal bookworm (mmdebstrap's minbase: the required packages and
# apt, no sudo) in the folder (default: a new one under /var/tmp), copies
# this tree in (its commits, uncommitted changes and new files; no build
# folders), and inside it, with nothing shared with this machine but the
# kernel and the network:
#   1. runs tools/deps.sh as root: counts the packages it installs, the
#      download size and the time;
#   2. runs the README's test command (tools/test.sh) as a new normal user,
#      with an empty compiler cache;
#   3. starts the application with tools/start.sh as that user on an Xvfb
#      display, clicks three times through XTest and waits until the
#      program has counted them, then quits it and reads the three clicks
#      back from its SQLite file.
# Prints the figures at the end and leaves the folder (remove it with
# `rm -rf`, after checking that nothing is mounted in it any more).
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree="$PWD"
# In a mount namespace of its own: what it mounts in the new system goes away
# with it, however it ends.
if [ "$(id -u)" -eq 0 ] && [ -z "${STRIDELOG_FRESH_NAMESPACE:-}" ]; then
  exec env STRIDELOG_FRESH_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Run this as root: it makes a Debian system in a folder and enters it." >&2
  exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends mmdebstrap
fi

root="${1:-$(mktemp -d /var/tmp/stridelog-fresh.XXXXXX)}"
mirror="${STRIDELOG_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
user=tester
tree=/home/$user/stridelog

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[$i]}" 2>/dev/null || true
  done
}
trap unmount_all EXIT
mount_in() {  # mount_in <mount arguments...> <folder inside the system>
  local target="$root${*: -1}"
  mkdir -p "$target"
  mount "${@:1:$#-1}" "$target"
  mounted+=("$target")
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }
as_user() {
  chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
    LANG=C.UTF-8 HOME=/home/$user USER=$user LOGNAME=$user "$@"
}
stamp() { date +%s; }
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

echo "== A minimal bookworm in $root"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  mmdebstrap --mode=root --variant=minbase \
    --setup-hook='mkdir -p "$1/etc/apt/sources.list.d"' \
    bookworm "$root" "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
    "deb ${mirror%/debian}/debian-security bookworm-security main"
fi
base_packages=$(in_root dpkg-query -W -f='${Status}\n' | grep -c "install ok installed")
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in -t proc proc /proc
mount_in -t sysfs -o ro sysfs /sys
mount_in -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts
mount_in -t tmpfs -o mode=1777 tmpfs /dev/shm
mount_in -t tmpfs -o mode=1777 tmpfs /tmp
mount_in -t tmpfs -o mode=0755 tmpfs /run

echo "== The tree at $tree"
in_root sh -c "id -u $user >/dev/null 2>&1 || useradd --create-home --shell /bin/bash $user"
rm -rf "$root$tree"
# The commits, then what is not committed yet, so the check sees this tree.
git clone -q --no-hardlinks "$source_tree" "$root$tree"
git -C "$source_tree" diff HEAD --binary | git -C "$root$tree" apply --allow-empty
git -C "$source_tree" ls-files -z --others --exclude-standard | tar -C "$source_tree" --null -T - -cf - | tar -C "$root$tree" -xf -
in_root chown -R "$user:$user" "$tree"

echo "== tools/deps.sh as root"
start=$(stamp)
in_root bash "$tree/tools/deps.sh" 2>&1 | tee "$root/root/deps.log"
deps_time=$(($(stamp) - start))
all_packages=$(in_root dpkg-query -W -f='${Status}\n' | grep -c "install ok installed")
download=$(sed -n 's/^Need to get \(.*\) of archives\./\1/p' "$root/root/deps.log" | head -1)
disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\./\1/p' "$root/root/deps.log" | head -1)

echo "== tools/test.sh as $user"
start=$(stamp)
test_status=0
as_user bash -c "cd $tree && bash tools/test.sh" 2>&1 | tee "$root/home/$user/test.log" || test_status=$?
test_time=$(($(stamp) - start))
summary=$(grep -E "tests passed|tests failed" "$root/home/$user/test.log" | tail -1 || true)
failed=$(sed -n '/The following tests FAILED/,$p' "$root/home/$user/test.log" | grep -E '^\s+[0-9]+ - ' || true)

echo "== tools/start.sh as $user on an Xvfb display, three XTest clicks"
start=$(stamp)
start_status=0
as_user env CHECK_TREE="$tree" bash -s <<'EOF' 2>&1 | tee "$root/home/$user/start.log" || start_status=$?
set -euo pipefail
cd "$CHECK_TREE"
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
Xvfb :42 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; [ -z "${program:-}" ] || kill $program 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -S /tmp/.X11-unix/X42 ] && break; sleep 0.1; done
export DISPLAY=:42
export QT_LOGGING_RULES="com.orvoworks.stridelog.app.debug=true"
dbus-run-session -- bash tools/start.sh >"$work/program.log" 2>&1 &
program=$!
# Waits (up to an hour: start.sh builds first) until the program's log has
# a line matching $1.
wait_for() {
  for _ in $(seq 36000); do
    grep -q "$1" "$work/program.log" && return 0
    kill -0 $program 2>/dev/null || { cat "$work/program.log"; echo "the program ended before: $1"; return 1; }
    sleep 0.1
  done
  cat "$work/program.log"; echo "no line: $1"; return 1
}
# Pointer motion and button clicks through XTest, never a pointer warp.
xtest() {
  python3 - "$@" <<'PY'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6"); xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
action = sys.argv[1]
if action == "move":
    xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[2]), int(sys.argv[3]), 0)
else:
    xtst.XTestFakeButtonEvent(display, int(sys.argv[2]), 1, 0)
    xtst.XTestFakeButtonEvent(display, int(sys.argv[2]), 0, 0)
x11.XSync(display, 0)
PY
}
wait_for "launched"
echo "the program is running"
xtest move 100 100
xtest click 1
wait_for "today: 1 clicks"
x=100
until grep -qE "today: 1 clicks, [0-9.]*[1-9]" "$work/program.log"; do
  x=$((x + 10)); xtest move $x 100; sleep 0.1
  [ $x -lt 1800 ] || { cat "$work/program.log"; echo "no distance counted"; exit 1; }
done
xtest click 1
xtest click 3
wait_for "today: 3 clicks"
grep -o "today: 3 clicks[^\"]*" "$work/program.log" | tail -1
# start.sh ends in the program itself: the child of dbus-run-session.
kill -TERM $(grep -ls "^PPid:[[:space:]]*$program\$" /proc/[0-9]*/status | cut -d/ -f3)
wait $program || true
python3 - "$XDG_DATA_HOME" <<'PY'
import glob, sqlite3, sys
files = glob.glob(sys.argv[1] + "/stridelog/store*.sqlite")
clicks = sum(sqlite3.connect(f).execute(
    "SELECT coalesce(sum(clicks_left + clicks_right + clicks_other), 0) FROM hour_bucket").fetchone()[0] for f in files)
print("stored clicks:", clicks, "in", ", ".join(files))
sys.exit(0 if clicks == 3 else 1)
PY
EOF
start_time=$(($(stamp) - start))

echo
echo "== Figures"
echo "base system: $base_packages packages (minbase)"
echo "tools/deps.sh: $((all_packages - base_packages)) packages installed, $download to download, $disk on disk, $(minutes $deps_time)"
echo "tools/test.sh as $user: $(minutes $test_time), exit $test_status: $summary"
[ -z "$failed" ] || printf 'failed:\n%s\n' "$failed"
echo "tools/start.sh (release build, then three XTest clicks counted and stored): $(minutes $start_time), exit $start_status"
echo "logs: $root/root/deps.log, $root/home/$user/test.log, $root/home/$user/start.log"
[ $test_status -eq 0 ] && [ $start_status -eq 0 ]
