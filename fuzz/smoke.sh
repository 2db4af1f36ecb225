#!/bin/sh
# Runs every fuzz target for a while on a copy of its seed corpus.
#   fuzz/smoke.sh [SECONDS]        (default 20 seconds a target)
# Builds the targets with the `fuzz` preset first. Fails at the first
# target that finds a crash, a leak or a broken check; the input that did
# it is left in build-fuzz/findings/<target>/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"

cmake --workflow --preset fuzz >/dev/null

# Absolute: a target may change its current directory.
work="$PWD/build-fuzz/smoke"
findings="$PWD/build-fuzz/findings"
rm -rf "$work"
mkdir -p "$work" "$findings"
for target in build-fuzz/fuzz/*_fuzz; do
  name="$(basename "$target" _fuzz)"
  mkdir -p "$work/$name" "$findings/$name"
  if [ -d "fuzz/corpus/$name" ]; then cp "fuzz/corpus/$name"/* "$work/$name"/; fi
  dictionary=""
  if [ -f "fuzz/$name.dict" ]; then dictionary="-dict=$PWD/fuzz/$name.dict"; fi
  echo "fuzz: $name for $seconds s"
  # shellcheck disable=SC2086
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    $dictionary -artifact_prefix="$findings/$name/" "$work/$name" >"$work/$name.log" 2>&1 || {
    tail -n 40 "$work/$name.log"
    echo "fuzz: $name failed; the input is in $findings/$name/" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$work/$name.log" | sed "s/^/  /"
done
