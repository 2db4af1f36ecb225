#!/bin/sh
# Checks the layers of the source tree (ARCHITECTURE.md): every
# `#include "folder/file.h"` in src/ (its headers, sources and the *.inc
# parts that a source includes) names a folder at or below the
# including file's own, and no two modules (a header with its source)
# include each other, directly or round a longer loop.
#
#   base < platform < runtime < settings < log < history < bulletin < report < driver
#
# Further rules: the base layer includes no header outside the standard
# library; the stages and the driver reach the platform only through
# platform/platform.h; headers without a folder (the tests' own, in
# tests/) are for tests alone. Prints each breach and exits 1 when there
# is one.
#
# Usage: check_includes.sh [SOURCE_ROOT]
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"

rank() {
  case $1 in
    base) echo 0 ;;
    platform) echo 1 ;;
    runtime) echo 2 ;;
    settings) echo 3 ;;
    log) echo 4 ;;
    history) echo 5 ;;
    bulletin) echo 6 ;;
    report) echo 7 ;;
    driver) echo 8 ;;
    *) echo 99 ;;
  esac
}

failed=0
breach() {
  echo "check_includes: $1" >&2
  failed=1
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for file in $(find src tests -name '*.h' -o -name '*.cpp' -o -name '*.inc' | sort); do
  folder=$(echo "$file" | cut -d/ -f2)
  case $file in
    tests/*) folder=tests; own=99 ;;
    src/*/*) own=$(rank "$folder") ;;
    *) folder=top; own=99 ;;
  esac
  case $file in
    *_test.cpp | tests/*) test=yes ;;
    *) test=no ;;
  esac
  if [ "$own" -eq 99 ] && [ "$folder" != tests ] && [ "$folder" != top ]; then
    breach "$file: the folder src/$folder has no place in the layers"
  fi
  module=${file%.*}
  # The quoted and the angled includes, one a line: q NAME or a NAME.
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/q \1/p;
          s/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/a \1/p' "$file" >"$edges.one"
  while read -r kind name; do
    if [ "$kind" = a ]; then
      if [ "$folder" = base ] && [ "$test" = no ]; then
        case $name in
          *.h) breach "$file: the base layer includes <$name>, which is not the C++ library" ;;
        esac
      fi
      continue
    fi
    case $name in
      */*)
        target_folder=${name%%/*}
        target=src/${name%.*}
        if [ "$(rank "$target_folder")" -eq 99 ]; then
          breach "$file: \"$name\" is in no layer"
        elif [ "$(rank "$target_folder")" -gt "$own" ]; then
          breach "$file: \"$name\" is above $folder/ in the layers"
        fi
        if [ "$test" = no ] && [ "$target_folder" = platform ] && [ "$folder" != platform ] &&
           [ "$name" != platform/platform.h ]; then
          breach "$file: the stages reach the platform only through platform/platform.h, not \"$name\""
        fi
        ;;
      *)
        if [ -f "$(dirname "$file")/$name" ]; then
          target=$(dirname "$file")/${name%.*}
        else
          target=tests/${name%.*}
        fi
        if [ "$test" = no ] && [ "$(dirname "$file")/${name%.*}" != "$target" ]; then
          breach "$file: \"$name\" is a test header"
        fi
        ;;
    esac
    [ "$target" = "$module" ] || echo "$module $target" >>"$edges"
  done <"$edges.one"
done
rm -f "$edges.one"

# tsort names the modules of a loop on standard error.
if ! sort -u "$edges" | tsort >/dev/null 2>"$edges.loop"; then
  breach "modules include each other: $(grep -v 'input contains a loop' "$edges.loop" | sed 's/^tsort: //' | tr '\n' ' ')"
fi
rm -f "$edges.loop"

[ "$failed" -eq 0 ] && echo "check_includes: the includes follow the layers"
exit "$failed"
