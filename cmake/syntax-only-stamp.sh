#!/bin/sh
# Runs a syntax-only compile (the rest of the command line) and, when it
# passes, leaves an empty file where its object would be: the build tool
# then knows the source was checked and checks it again only once it or a
# header it includes changed.
output=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    output=$argument
  fi
  previous=$argument
done
"$@" || exit
if [ -n "$output" ]; then
  : >"$output"
fi
