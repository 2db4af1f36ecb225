#!/bin/sh
# The files an operator copies from examples/ (and from the package's
# /usr/share/doc/vantor/examples/) do what the documents say of them.
#   examples_test.sh cron SOURCE_DIR
#     Every line of vantor.cron that is not a comment stands in the manual
#     page's example, and its schedule line in the README.
#   examples_test.sh quiet SOURCE_DIR
#     vantor.cron's schedule line and vantor.service's ExecStart= run vantor
#     with --quiet, so that a run that goes through writes nothing.
#   examples_test.sh service SOURCE_DIR
#     vantor.service is confined: systemd-analyze rates its exposure at
#     most 1.5. Exits 77 (skipped) without systemd-analyze.
#   examples_test.sh config SOURCE_DIR PROGRAM SAMPLE_BOARD
#     A run with the example VANTOR.CFG on a sample board writes the four
#     bulletins it names, each in both forms, and nothing else.
set -eu
mode=$1
source=$2
examples="$source/examples"

case "$mode" in
cron)
  # The page writes a backslash as \e and a minus as \-.
  page=$(sed 's/\\e/\\/g; s/\\-/-/g' "$source/docs/vantor.1")
  lines=$(grep -v '^#' "$examples/schedule/vantor.cron" | grep -v '^$')
  [ -n "$lines" ] || { echo "vantor.cron holds no line"; exit 1; }
  printf '%s\n' "$lines" | while IFS= read -r line; do
    printf '%s\n' "$page" | grep -qxF "$line" || { echo "the manual page lacks: $line"; exit 1; }
  done
  schedule=$(printf '%s\n' "$lines" | grep '^[0-9*]')
  grep -qF "    $schedule" "$source/README.md" || { echo "the README lacks: $schedule"; exit 1; }
  echo "the manual page and the README show vantor.cron's lines"
  ;;
quiet)
  schedule=$(grep '^[0-9*]' "$examples/schedule/vantor.cron")
  start=$(grep '^ExecStart=' "$examples/schedule/vantor.service")
  for line in "$schedule" "$start"; do
    printf '%s\n' "$line" | grep -q 'vantor --quiet\( \|$\)' || { echo "not quiet: $line"; exit 1; }
  done
  echo "the cron line and the service run vantor --quiet"
  ;;
service)
  command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is not installed"; exit 77; }
  unit="$examples/schedule/vantor.service"
  rating=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1 | grep 'Overall exposure level' || true)
  echo "${rating:-no rating}"
  # The threshold is on the scale of 0 to 100 that the rating shows divided by 10.
  systemd-analyze security --offline=yes --threshold=15 --no-pager "$unit" >/dev/null 2>&1 ||
    { echo "vantor.service is rated above 1.5"; exit 1; }
  ;;
config)
  program=$3
  maker=$4
  board=$(mktemp -d)
  trap 'rm -rf "$board"' EXIT
  "$maker" --out "$board" --lines 200 --seed 7 >/dev/null
  cp "$examples/VANTOR.CFG" "$board/VANTOR.CFG"
  status=0
  (cd "$board" && SFPATH=board "$program" </dev/null >"$board/screen.txt" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { cat "$board/screen.txt"; echo "the run ended with $status"; exit 1; }
  written=$(find "$board"/board -name '*.BBS' -o -name '*.CLR' | sed 's|.*/||' | LC_ALL=C sort | tr '\n' ' ')
  expected="DOORS.BBS DOORS.CLR GENERAL.BBS GENERAL.CLR MESSAGE.BBS MESSAGE.CLR MODEM.BBS MODEM.CLR "
  [ "$written" = "$expected" ] || { echo "written: $written"; echo "expected: $expected"; exit 1; }
  echo "the example VANTOR.CFG names the four bulletins"
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
