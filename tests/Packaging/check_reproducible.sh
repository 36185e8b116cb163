#!/usr/bin/env bash
# Two builds of the same sources in different folders, with different file
# times, give byte-identical output where a build records times or paths:
# the resource compiler's sources and their objects (rcc writes each file's
# time unless SOURCE_DATE_EPOCH stands for it). A whole second release build
# would take most of the test run, so only the resource targets are built
# here, without the compiler cache; tools/package.sh builds with the same
# settings.
#
# With --whole (by hand, before a release: two release builds from empty
# folders, about twice the time of tools/package.sh from an empty cache) it
# builds the packaged programs and the .deb in both folders and compares the
# three programs and the package byte for byte.
# Usage: check_reproducible.sh <source folder> [--whole]
set -euo pipefail
source_folder="$1"
whole=$([ "${2:-}" = --whole ] && echo yes || echo no)
jobs="${STRIDELOG_JOBS:-4}"
work="$(mktemp -d)"
[ -n "${STRIDELOG_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT

copy() {
  mkdir -p "$2"
  if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
  else
    (cd "$1" && tar --exclude=./build -cf - .) | (cd "$2" && tar -xf -)
  fi
  # Different file times in each copy: only SOURCE_DATE_EPOCH may reach the output.
  find "$2" -exec touch -h -d "@$3" {} +
}

export SOURCE_DATE_EPOCH=1765843200
export CCACHE_DISABLE=1
targets=()
# Both copies first, so that the two builds are of the same sources even when
# the source folder changes while the first one builds.
copy "$source_folder" "$work/one/stridelog" 1600000000
copy "$source_folder" "$work/two/deeper/stridelog-copy" 1700000000
for tree in "$work/one/stridelog" "$work/two/deeper/stridelog-copy"; do
  cmake -S "$tree" -B "$tree/build/package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DSTRIDELOG_BUILD_TESTS=OFF -DSTRIDELOG_BUILD_BENCH=OFF -DSTRIDELOG_REPRODUCIBLE=ON -DSTRIDELOG_HARDENING=ON >/dev/null
  if [ "$whole" = yes ]; then
    ninja -C "$tree/build/package" -j "$jobs" >/dev/null
    (cd "$tree/build/package" && cpack -G DEB >/dev/null)
    continue
  fi
  if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(ninja -C "$tree/build/package" -t targets all | sed -n 's/^\([A-Za-z]*\/[A-Za-z]*_resources_[0-9]*\): phony$/\1/p')
  fi
  ninja -C "$tree/build/package" -j "$jobs" "${targets[@]}" >/dev/null
done

if [ "$whole" = yes ]; then
  cd "$work/one/stridelog/build/package"
  status=0
  for file in Stridelog/stridelog StridelogWidgets/stridelog-widgets Stridelog/stridelog-crash-reporter stridelog_*_amd64.deb; do
    other="$work/two/deeper/stridelog-copy/build/package/$file"
    if cmp -s "$file" "$other"; then
      echo "identical: $file ($(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -c1-16))"
    else
      echo "FAIL: $file differs between the two builds ($(cmp -l "$file" "$other" 2>/dev/null | wc -l) bytes)"
      status=1
    fi
  done
  exit $status
fi

compared=0
cd "$work/one/stridelog/build/package"
while IFS= read -r -d '' file; do
  other="$work/two/deeper/stridelog-copy/build/package/$file"
  if [[ "$file" == *.cpp ]]; then
    # rcc names each resource's source file in a comment; only the code counts.
    same=$(cmp -s <(grep -v '^ *// /' "$file") <(grep -v '^ *// /' "$other") && echo yes || echo no)
  else
    same=$(cmp -s "$file" "$other" && echo yes || echo no)
  fi
  if [ "$same" != yes ]; then
    echo "FAIL: $file differs between the two builds"
    exit 1
  fi
  compared=$((compared + 1))
done < <(find . -path '*/.rcc/*' \( -name '*.cpp' -o -name '*.o' \) -print0)
echo "resource targets: ${targets[*]}"
echo "$compared files identical in both builds"
[ "$compared" -ge 2 ]
