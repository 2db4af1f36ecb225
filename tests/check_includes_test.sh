#!/bin/sh
# The include check on small trees: a clean one passes, and each kind of
# breach fails it. Then the real tree passes.
set -eu
check="$1/tools/check_includes.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Makes a tree under $scratch/NAME from lines "path: include...".
tree() {
  dir="$scratch/$1"
  shift
  for entry in "$@"; do
    path=${entry%%:*}
    mkdir -p "$dir/$(dirname "$path")"
    : >"$dir/$path"
    for include in ${entry#*:}; do
      case $include in
        \<*) echo "#include $include" >>"$dir/$path" ;;
        *) echo "#include \"$include\"" >>"$dir/$path" ;;
      esac
    done
  done
  mkdir -p "$dir/tests"
  echo "$dir"
}

expect() {
  want=$1 name=$2
  shift 2
  dir=$(tree "$name" "$@")
  if sh "$check" "$dir" >/dev/null 2>"$scratch/$name.err"; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: expected $want, got $got" >&2
    cat "$scratch/$name.err" >&2
    exit 1
  fi
  echo "ok: $name ($want)"
}

expect pass clean "src/base/a.h: <cstdint>" "src/platform/platform.h: base/a.h" \
  "src/log/s.cpp: log/s.h platform/platform.h base/a.h" "src/log/s.h:" \
  "src/log/s_test.cpp: log/s.h platform/posix.h double.h" "tests/double.h: platform/platform.h" \
  "src/history/h.h: log/s.h" "src/bulletin/b.h: history/h.h"
expect fail upward "src/base/a.h: runtime/console.h" "src/runtime/console.h:"
expect fail platform_above "src/platform/m.h: runtime/console.h" "src/runtime/console.h:"
expect fail stage_up "src/log/s.cpp: bulletin/b.h" "src/bulletin/b.h:"
expect fail history_above_log "src/log/s.cpp: history/h.h" "src/history/h.h:"
expect fail history_below_bulletin "src/history/h.cpp: bulletin/b.h" "src/bulletin/b.h:"
expect fail mutual "src/runtime/console.cpp: runtime/run_end.h" "src/runtime/console.h:" \
  "src/runtime/run_end.cpp: runtime/console.h" "src/runtime/run_end.h:"
expect fail loop "src/log/a.h: log/b.h" "src/log/b.h: log/c.h" "src/log/c.h: log/a.h"
expect fail base_system_header "src/base/a.cpp: <unistd.h>"
expect fail platform_inside "src/log/s.cpp: platform/dos_path_posix.h" "src/platform/dos_path_posix.h:"
expect fail test_header "src/log/s.cpp: double.h" "tests/double.h:"
expect fail unknown_folder "src/util/u.h:"
expect fail included_part_up "src/log/s.cpp: log/loop.inc" "src/log/loop.inc: bulletin/b.h" \
  "src/bulletin/b.h:"

sh "$check" "$1"
