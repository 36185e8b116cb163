#!/bin/sh
# Runs a test program in folders of its own: a home (with its configuration,
# data and cache folders), a runtime folder and a temporary folder, made
# afresh and removed when it ends. What the program and the desktop services
# it starts write (a session bus's address, a keyring, dconf's and the
# accessibility bus's caches, Qt's and PulseAudio's runtime files, pictures
# of a failed case) then never lands in the user's real home or in the
# shared /tmp. A failed run keeps its folder, named on standard error, so
# its pictures and logs can be looked at.
#   in-own-home.sh PROGRAM [ARGUMENT...]
set -u
# Short names: the sockets tests make below their temporary folders must fit
# the 107 bytes of a socket's path.
base=$(mktemp -d "${TMPDIR:-/tmp}/t.XXXXXX") || exit 1
mkdir -m 0700 "$base/h" "$base/r" || exit 1
export HOME="$base/h" XDG_RUNTIME_DIR="$base/r" TMPDIR="$base"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache" \
  XDG_STATE_HOME="$HOME/.local/state"
# The user's own session bus is not the test's.
unset DBUS_SESSION_BUS_ADDRESS
program=$1
shift
child=
stop() {
    [ -z "$child" ] || kill -TERM "$child" 2>/dev/null
}
trap stop TERM INT HUP
"$program" "$@" &
child=$!
# A signal ends the wait early: wait again for the program's own end.
while :; do
    wait "$child"
    status=$?
    kill -0 "$child" 2>/dev/null || break
done
# A desktop service the program's run started and that outlived it (a
# session bus started for one case, the accessibility registry it
# activated) still holds the test's output open, so the test would not end
# until its time ran out: whatever still runs in this test's folders ends
# with it.
# (This shell and its subshells were started before TMPDIR was set, so only
# what it started since carries it; grep itself is started without it.)
leftovers() {
    for file in $(env -u TMPDIR grep -lzx "TMPDIR=$base" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${file#/proc/}
        echo "${pid%/environ}"
    done
}
pids=$(leftovers)
if [ -n "$pids" ]; then
    kill -TERM $pids 2>/dev/null
    tries=0
    while [ -n "$(leftovers)" ] && [ "$tries" -lt 20 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    pids=$(leftovers)
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
fi
if [ "$status" -eq 0 ]; then
    rm -rf "$base"
else
    echo "in-own-home.sh: the test's folders are kept for looking at: $base" >&2
fi
exit "$status"
