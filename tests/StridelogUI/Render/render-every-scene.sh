#!/bin/sh
# Draws every scene of a render program and checks that the program ends by
# itself with exit code 0 and wrote a picture of each scene it lists: a
# scene whose fixtures start a thread that nobody ends keeps the program
# waiting after main() returned, and its caller waits for ever.
#   render-every-scene.sh PROGRAM SECONDS
# One variant at scale 1 keeps the run short; every variant draws the same
# views with other colours.
set -u
program=$1
deadline=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/render.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
if ! "$program" --list >"$out/scenes"; then
    echo "$program --list failed" >&2
    exit 1
fi
count=$(wc -l <"$out/scenes")
[ "$count" -gt 0 ] || { echo "$program lists no scene" >&2; exit 1; }
timeout --kill-after=5 "$deadline" "$program" --out "$out/png" --scale 1 --variant dark >"$out/written" 2>"$out/log"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "$program did not end within $deadline s; it had written $(wc -l <"$out/written") pictures of $count scenes" >&2
    tail -n 20 "$out/log" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "$program exited with $status" >&2
    tail -n 20 "$out/log" >&2
    exit 1
fi
missing=0
while IFS= read -r scene; do
    if ! ls "$out/png/$scene"-dark-* >/dev/null 2>&1; then
        echo "no picture of $scene" >&2
        missing=$((missing + 1))
    fi
done <"$out/scenes"
[ "$missing" -eq 0 ] || exit 1
echo "$count scenes drawn; $program ended with exit code 0"
