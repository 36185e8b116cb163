#!/bin/sh
# Runs a test program against a keychain of its own: a throw-away home whose
# login keyring gnome-keyring-daemon creates and unlocks before the program
# starts. Meant to run inside dbus-run-session, so that the keyring's Secret
# Service is private to this run and ends with its bus.
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR" || exit 1
# The keyring keeps the real clock under a moved one (tools/test.sh --at):
# libfaketime breaks its waits, and it stamps items only for itself.
printf 'test-keyring' | env -u LD_PRELOAD gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null || exit 1
"$@"
