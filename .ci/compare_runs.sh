#!/bin/sh
# Runs two builds of VANTOR on the same boards and compares what they leave,
# byte for byte: the eight bulletins of a normal run, the combined pair of an
# append-mode run (/A ALLSTATS) and the screen each run prints to stdout.
#   compare_runs.sh MAKER REFERENCE OTHER...
# MAKER is a native vantor-sample-board, REFERENCE a native vantor, OTHER the
# command of the build under test (e.g. "qemu-aarch64 build-arm64/vantor").
# Both sides run in the same minute, so their date stamps agree.
set -eu
maker=$(realpath "$1")
reference=$(realpath "$2")
shift 2
# The other command's files (the emulator's program, say) as absolute paths,
# since the runs start in the board's directory.
for word in "$@"; do
  shift
  if [ -f "$word" ]; then set -- "$@" "$(realpath "$word")"; else set -- "$@" "$word"; fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The boards: a week of a busy board, and a log full of what a damaged or
# foreign log holds: NUL bytes, high bytes, stray CRs, LF-only lines, lower
# case, a Ctrl-Z, a line far longer than a screen.
"$maker" --out "$work/week" --days 7 --seed 1
"$maker" --out "$work/hostile" --lines 3000 --seed 7
log="$work/hostile/board/LOGS/CALLERS.LOG"
{
  printf '12:00 Node 3  caller: jane doe at 14400 bps\r\n'
  printf '12:01   executed door k: word duel\r\n'
  printf '12:02   Down\000loaded NUL.ZIP\r\nExecuted Door\000 B\r\n'
  printf '\000\000\000\000Local Log On\000\r\n'
  printf '12:03   \351\374\377\200 Uploaded \376\262 (17k)\r\n'
  printf '12:04   Executed\rDoor C: stray CR inside\r\n'
  printf 'Net-Mail entered\rDropped Carrier\r\r\r\n'
  printf 'LF only: Requested Chat\nExecuted Door D\n'
  printf '\032Executed Door E after a Ctrl-Z\r\n'
  head -c 3000 /dev/zero | tr '\000' 'x'
  printf 'Executed Door F at the end of a long line\r\n'
  printf 'last line without an end: Error Correction'
} >>"$log"

run() {  # run SIDE BOARD COMMAND...: a normal run, then /A ALLSTATS
  side=$1 board=$2
  shift 2
  rm -rf "${work:?}/$side/$board"
  mkdir -p "$work/$side"
  cp -R "$work/$board" "$work/$side/$board"
  for arguments in "" "/A ALLSTATS"; do
    status=0
    # shellcheck disable=SC2086
    (cd "$work/$side/$board" && env -i PATH=/usr/bin:/bin HOME="$work/$side/$board" SFPATH=board \
      "$@" $arguments </dev/null >"screen${arguments:+-append}.txt" 2>>stderr.txt) || status=$?
    echo "$status" >>"$work/$side/$board/exit-codes"
  done
}

for board in week hostile; do
  run reference "$board" "$reference"
  run other "$board" "$@"
  count=$(find "$work/reference/$board/board/TEXT" -type f | wc -l)
  if [ "$count" -ne 10 ]; then
    echo "compare: $board: the reference run left $count bulletin files, not 10" >&2
    cat "$work/reference/$board/screen.txt" >&2
    exit 1
  fi
  if [ "$(cat "$work/reference/$board/exit-codes")" != "$(printf '0\n0')" ]; then
    echo "compare: $board: the reference runs did not end with exit code 0" >&2
    exit 1
  fi
  if ! diff -r "$work/reference/$board" "$work/other/$board" >"$work/diff.txt"; then
    echo "compare: $board: the runs differ:" >&2
    cat "$work/diff.txt" >&2
    exit 1
  fi
  files=$(find "$work/other/$board/board/TEXT" -type f | LC_ALL=C sort | sed 's|.*/||' | tr '\n' ' ')
  echo "compare: $board: the same bytes in $files screen.txt screen-append.txt stderr.txt exit-codes"
done
