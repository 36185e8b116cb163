#!/bin/sh
# Runs a test program on an X display of its own:
#   with-xvfb.sh "SERVER ARGUMENTS" PROGRAM [ARGUMENT...]
# Xvfb picks a free display number itself (-displayfd) and writes it once it
# takes connections. xvfb-run -a guesses a number from the lock files in
# /tmp instead, so two test programs started at the same moment can take one
# number, and the loser's clients then fail their X authorization.
set -u
server_arguments=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/stridelog-xvfb.XXXXXX") || exit 1
xvfb=
finish() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The server reads its cookies from this file as it starts; the display
# named in the entry does not matter to it, so the entry clients look up is
# added once the number is known.
cookie=$(mcookie) || exit 1
export XAUTHORITY="$dir/Xauthority"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1
# shellcheck disable=SC2086 # the server's arguments are words
# The server keeps the real clock when the suite runs under a moved one
# (tools/test.sh --at): its event times are its own.
env -u LD_PRELOAD Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" $server_arguments 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
# Ends with the server's line, or at end of file when it dies first.
if ! read -r number <"$dir/display"; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
xauth -q add ":$number" . "$cookie" || exit 1
DISPLAY=":$number" "$@"
