#!/bin/sh
# The scan's instructions a byte of log, counted by valgrind's cachegrind,
# for one program or several side by side (say one built before a change
# and one after): bench/instructions.sh [VANTOR ...], build/vantor by
# default. Unlike CPU time, the count does not move with the machine's
# load, so it shows a change of a percent.
#
# Each program runs on a sample board of 200,000 lines and on one with an
# empty log (both made with build/vantor-sample-board, kept in
# build-bench/instructions/), stdout to a file. The scan's instructions are
# those of the run on the log less those of the run on the empty log; the
# figure is that difference over the log's bytes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null 2>&1 || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
[ $# -gt 0 ] || set -- "$root/build/vantor"
work=$root/build-bench/instructions
mkdir -p "$work"
if [ ! -x "$root/build/vantor-sample-board" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build build --target vantor-sample-board >/dev/null)
fi

. "$root/bench/sample_board.sh"
board "$work/log" 200000
board "$work/empty" 0
bytes=$(wc -c <"$work/log/board/LOGS/CALLERS.LOG")

# instructions PROGRAM DIR: the instructions of one run on the board in DIR.
instructions() {
  (cd "$2" && SFPATH=board valgrind --tool=cachegrind --cache-sim=no \
    --cachegrind-out-file=/dev/null "$1" >"$work/screen.out" 2>"$work/valgrind.out") || {
    echo "instructions.sh: $1 failed in $2" >&2
    cat "$work/valgrind.out" >&2
    exit 1
  }
  sed -n 's/.*I *refs: *//p' "$work/valgrind.out" | tr -d ','
}

echo "log: $bytes bytes, 200000 lines"
for program in "$@"; do
  case $program in /*) ;; *) program=$PWD/$program ;; esac
  on_log=$(instructions "$program" "$work/log")
  on_empty=$(instructions "$program" "$work/empty")
  echo "$on_log $on_empty $bytes $program" |
    awk '{ printf "%.4f instructions a byte (%d on the log, %d on the empty log): %s\n", ($1 - $2) / $3, $1, $2, $4 }'
done
