#!/bin/sh
# bench/history_run.sh [RUNS]: the whole run's cost of ten years of
# history, side by side. Makes a sample board (a week of log) and a history
# of 3,660 dates ending the day before today in build-bench/history-run/
# (on the machine's disk, not a tmpfs), then runs RUNS rounds (default 31)
# of three runs of build/vantor, in turn, each with standard output to a
# file:
#   plain     no --history
#   recorded  --history on a fresh copy of the file: today's date appended,
#             the oldest dropped, the file written and put on the disk
#   again     --history on a file that already holds today's record: read
#             twice, nothing written
# It prints each kind's median wall time and the medians' differences, and,
# from one run under strace, the time the recorded run spends in fdatasync.
set -eu
cd "$(dirname "$0")/.."
RUNS=${1:-31}
BUILD=build
VANTOR=$BUILD/vantor
MEASURE=build-bench/vantor-measure
[ -x "$VANTOR" ] || cmake --build --preset default --target vantor vantor-sample-board
[ -x "$MEASURE" ] || { cmake --preset bench >/dev/null && cmake --build build-bench --target vantor-measure; }

DIR=$PWD/build-bench/history-run
rm -rf "$DIR"
"$BUILD/vantor-sample-board" --out "$DIR" --history-days 3660
cp "$DIR/history.jsonl" "$DIR/history.fresh"
cd "$DIR"
export SFPATH="$DIR/board"
echo "history: $(wc -c < history.fresh) bytes, $(wc -l < history.fresh) dates; load $(cut -d' ' -f1-3 /proc/loadavg)"

one() {  # KIND: one run, its wall time in ms on stdout
  case $1 in
    plain) "$OLDPWD/$MEASURE" -o out.txt "$OLDPWD/$VANTOR" --quiet ;;
    recorded) cp history.fresh history.jsonl
              "$OLDPWD/$MEASURE" -o out.txt "$OLDPWD/$VANTOR" --quiet --history=history.jsonl ;;
    again) "$OLDPWD/$MEASURE" -o out.txt "$OLDPWD/$VANTOR" --quiet --history=history.jsonl ;;
  esac 2>&1 | awk '{ printf "%.3f\n", $1 * 1000 }'
}

cp history.fresh history.jsonl
"$OLDPWD/$VANTOR" --quiet --history=history.jsonl > /dev/null  # untimed round
: > plain.ms; : > recorded.ms; : > again.ms
i=0
while [ $i -lt "$RUNS" ]; do
  one plain >> plain.ms
  one recorded >> recorded.ms
  cp history.jsonl history.today
  one again >> again.ms
  i=$((i + 1))
done

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
P=$(median plain.ms); R=$(median recorded.ms); A=$(median again.ms)
echo "median wall time of $RUNS runs each (ms): plain $P, recorded $R, again $A"
echo "cost of the history (ms): recorded $(echo "$R - $P" | bc), again $(echo "$A - $P" | bc)"

cp history.fresh history.jsonl
strace -f -T -e trace=fdatasync -o strace.txt "$OLDPWD/$VANTOR" --quiet --history=history.jsonl > /dev/null
awk -F'<' '/fdatasync/ { n++; s += $2 } END { printf "fdatasync: %d calls, %.3f ms in all\n", n, s * 1000 }' strace.txt
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
