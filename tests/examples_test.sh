#!/bin/sh
# The files an operator copies from examples/ (and from the package's
# /usr/share/doc/vantor/examples/) do what the documents say of them.
#   examples_test.sh cron SOURCE_DIR
#     Every line of vantor.cron that is not a comment stands in the manual
#     page's example, and its schedule line in the README.
#   examples_test.sh quiet SOURCE_DIR
#     vantor.cron's schedule line and the ExecStart= of vantor.service and
#     vantor@.service run vantor with --quiet, so that a run that goes
#     through writes nothing.
#   examples_test.sh service SOURCE_DIR
#     vantor.service and the template vantor@.service are confined:
#     systemd-analyze rates their exposure at most 1.5. Exits 77 (skipped)
#     without systemd-analyze.
#   examples_test.sh backslashes SOURCE_DIR
#     The single unit and the board settings of the template show a DOS
#     path, each backslash doubled, as systemd needs it, and the README
#     says so.
#   examples_test.sh environment SOURCE_DIR
#     Where systemd runs, as root: the values the program receives from
#     vantor.service's Environment= lines (its commented examples too), as
#     systemctl show gives them for the loaded unit, and from board.conf as
#     an EnvironmentFile=, as a transient service prints them, are the ones
#     the files mean. Exits 77 (skipped) elsewhere, saying why.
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
  for unit in vantor.service vantor@.service; do
    [ -f "$examples/schedule/$unit" ] || { echo "no $unit"; exit 1; }
  done
  { grep '^[0-9*]' "$examples/schedule/vantor.cron"
    grep -h '^ExecStart=' "$examples/schedule/vantor.service" "$examples/schedule/vantor@.service"
  } | while IFS= read -r line; do
    printf '%s\n' "$line" | grep -q 'vantor --quiet\( \|$\)' || { echo "not quiet: $line"; exit 1; }
  done
  echo "the cron line and the services run vantor --quiet"
  ;;
service)
  command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is not installed"; exit 77; }
  for unit in "$examples/schedule/vantor.service" "$examples/schedule/vantor@.service"; do
    [ -f "$unit" ] || { echo "no $unit"; exit 1; }
    rating=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1 | grep 'Overall exposure level' || true)
    echo "${rating:-no rating}"
    # The threshold is on the scale of 0 to 100 that the rating shows divided by 10.
    systemd-analyze security --offline=yes --threshold=15 --no-pager "$unit" >/dev/null 2>&1 ||
      { echo "$(basename "$unit") is rated above 1.5"; exit 1; }
  done
  ;;
backslashes)
  # A DOS path in an assignment, commented out or not, and a backslash
  # that stands alone in one.
  for file in vantor.service board.conf; do
    settings=$(grep -E '^#?(Environment=)?"?[A-Z_]+=' "$examples/schedule/$file")
    printf '%s\n' "$settings" | grep -qF 'SFPATH=C:\\SF' ||
      { printf '%s\n' "$file shows no DOS path with its backslashes doubled (SFPATH=C:\\SF)"; exit 1; }
    # shellcheck disable=SC1003
    single=$(printf '%s\n' "$settings" | sed 's/\\\\//g' | grep -F '\' || true)
    [ -z "$single" ] || { printf '%s\n' "$file: a backslash not doubled: $single"; exit 1; }
  done
  grep -qF 'Environment=SFPATH=C:\\SF' "$source/README.md" ||
    { printf '%s\n' 'the README does not show Environment=SFPATH=C:\\SF'; exit 1; }
  echo "vantor.service and board.conf double a DOS path's backslashes, as the README says"
  ;;
environment)
  [ -d /run/systemd/system ] ||
    { echo "systemd is not running here (PID 1 is $(cat /proc/1/comm 2>/dev/null || echo unknown)): no unit can be loaded"; exit 77; }
  [ "$(id -u)" -eq 0 ] || { echo "needs root to load a unit into the system manager"; exit 77; }
  # The value the file means: quotes taken away, each doubled backslash one.
  meant() { sed 's/^"\(.*\)"$/\1/; s/^\([A-Z_]*=\)"\(.*\)"$/\1\2/; s/\\\\/\\/g'; }
  # systemctl show's words: bare, or in double quotes with \\ and \" escaped.
  words() { awk '{ word = ""; quoted = 0; n = length($0)
    for (i = 1; i <= n; i++) { c = substr($0, i, 1)
      if (quoted && c == "\\") { i++; word = word substr($0, i, 1) }
      else if (c == "\"") quoted = !quoted
      else if (c == " " && !quoted) { if (word != "") print word; word = "" }
      else word = word c }
    if (word != "") print word }'; }
  name="vantor-environment-check-$$.service"
  unit="/run/systemd/system/$name"
  conf=$(mktemp)
  trap 'rm -f "$unit" "$conf"' EXIT
  sed 's/^#Environment=/Environment=/' "$examples/schedule/vantor.service" >"$unit"
  if [ "$(systemctl show -P LoadState "$name")" != loaded ]; then systemctl daemon-reload; fi
  received=$(systemctl show -P Environment "$name" | words)
  # The last assignment of each variable is the one that counts.
  sed -n 's/^Environment=//p' "$unit" | meant | tac | awk -F= '!seen[$1]++' |
    while IFS= read -r meant; do
      printf '%s\n' "$received" | grep -qxF -- "$meant" ||
        { printf 'vantor.service does not give the program %s; it gives\n%s\n' "$meant" "$received"; exit 1; }
    done
  sed 's/^#SFPATH=/SFPATH=/' "$examples/schedule/board.conf" >"$conf"
  expected=$(grep '^SFPATH=' "$conf" | tail -n 1 | meant)
  # shellcheck disable=SC2016
  received=$(systemd-run --quiet --wait --pipe --collect -p EnvironmentFile="$conf" \
    /bin/sh -c 'printf "SFPATH=%s\n" "$SFPATH"')
  [ "$received" = "$expected" ] ||
    { printf '%s\n' "board.conf gives the program $received, not $expected"; exit 1; }
  echo "the program receives what vantor.service and board.conf mean, DOS paths included"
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
