#!/bin/sh
# Measures the callers-log scan side by side with grep and wc on the
# sample board's log, checks its counts against an independent count, and
# prints the figures and ratios. Run by hand, on a quiet machine (the load
# average before and after is printed): bench/compare.sh [RUNS]
#
#   scan cost   whole-process time of build/vantor on a 2,000,000-line log
#               minus its time on an empty log (stdout to a file both times)
#   grep        grep -c -F -i -f keywords.txt, the faster of the default
#               locale and LC_ALL=C
#   wc          wc -l
# Targets: scan cost <= 0.5 x grep (stretch: <= 8 x wc), peak memory the
# same within 1 MiB for 2,000,000 and 20,000,000 lines, a run in a terminal
# (tmux) <= 1.2 x the run to a file.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-11}
cd "$root"

cmake --preset default >/dev/null
cmake --build build --target vantor vantor-sample-board >/dev/null
cmake --preset bench >/dev/null
cmake --build build-bench --target vantor-scan-counts vantor-measure >/dev/null

vantor=$root/build/vantor
measure=$root/build-bench/vantor-measure
work=$root/build-bench/compare
mkdir -p "$work"

# board DIR LINES: a sample start directory with a log of LINES lines; the
# program finds the host through SFPATH=board.
board() {
  if [ ! -f "$1/made-$2" ]; then
    rm -rf "$1"
    "$root/build/vantor-sample-board" --out "$1" --lines "$2"
    touch "$1/made-$2"
  fi
}
board "$work/log2m" 2000000
board "$work/empty" 0
log=$work/log2m/board/LOGS/CALLERS.LOG
"$root/build-bench/vantor-scan-counts" --keywords >"$work/keywords.txt"
cat "$log" >/dev/null  # into the page cache

# time NAME DIR COMMAND...: one measured run, appended to NAME's figures.
# Output goes to a file, never /dev/null (grep stops at the first match
# when it sees /dev/null).
time_run() {
  name=$1 dir=$2
  shift 2
  figures=$(cd "$dir" && SFPATH=board "$measure" -o "$work/$name.out" "$@" 2>&1 >/dev/null | tail -1)
  echo "$figures" | cut -d' ' -f1 >>"$work/$name.times"
  echo "$figures" | cut -d' ' -f2 >>"$work/$name.rss"
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

have_tmux=no
command -v tmux >/dev/null 2>&1 && have_tmux=yes
tmux_run() {
  socket=vantor-bench-$$
  rm -f "$work/tmux.figures"
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$work/log2m' && SFPATH=board '$measure' '$vantor' 2>'$work/tmux.figures'; tmux -L '$socket' wait-for -S done"
  tmux -L "$socket" wait-for done
  tmux -L "$socket" kill-server 2>/dev/null || true
  tail -1 "$work/tmux.figures" | cut -d' ' -f1 >>"$work/tmux.times"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One untimed round first, so that every program and file is warm.
rm -f "$work"/*.times "$work"/*.rss
time_run vantor "$work/log2m" "$vantor"
time_run empty "$work/empty" "$vantor"
time_run grep "$work/log2m" grep -c -F -i -f "$work/keywords.txt" "$log"
rm -f "$work"/*.times "$work"/*.rss
i=0
while [ "$i" -lt "$runs" ]; do
  time_run vantor "$work/log2m" "$vantor"
  time_run empty "$work/empty" "$vantor"
  time_run grep "$work/log2m" grep -c -F -i -f "$work/keywords.txt" "$log"
  LC_ALL=C time_run grepc "$work/log2m" env LC_ALL=C grep -c -F -i -f "$work/keywords.txt" "$log"
  time_run wc "$work/log2m" wc -l "$log"
  [ "$have_tmux" = yes ] && [ "$i" -lt 3 ] && tmux_run
  i=$((i + 1))
done

vantor_time=$(median "$work/vantor.times")
empty_time=$(median "$work/empty.times")
grep_default=$(median "$work/grep.times")
grep_c=$(median "$work/grepc.times")
wc_time=$(median "$work/wc.times")

board "$work/log20m" 20000000
cat "$work/log20m/board/LOGS/CALLERS.LOG" >/dev/null
rm -f "$work/big.times" "$work/big.rss"
time_run big "$work/log20m" "$vantor"
rss_2m=$(median "$work/vantor.rss")
rss_20m=$(cat "$work/big.rss")

echo "VANTOR scan benchmark"
echo "machine:   $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs"
echo "date:      $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "load:      $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after (1, 5, 15 min)"
echo "log:       $(wc -l <"$log") lines, $(wc -c <"$log") bytes; medians of $runs runs"
awk -v v="$vantor_time" -v e="$empty_time" -v gd="$grep_default" -v gc="$grep_c" -v w="$wc_time" \
    -v r2="$rss_2m" -v r20="$rss_20m" -v big="$(cat "$work/big.times")" 'BEGIN {
  scan = v - e; g = (gd < gc) ? gd : gc
  printf "vantor, 2M lines:        %8.3f s\n", v
  printf "vantor, empty log:       %8.3f s\n", e
  printf "scan cost:               %8.3f s\n", scan
  printf "grep, default locale:    %8.3f s\n", gd
  printf "grep, LC_ALL=C:          %8.3f s\n", gc
  printf "wc -l:                   %8.3f s\n", w
  printf "scan / grep:             %8.3f   (target <= 0.5: %s)\n", scan / g, (scan / g <= 0.5) ? "met" : "MISSED"
  printf "scan / wc -l:            %8.2f   (stretch <= 8: %s)\n", scan / w, (scan / w <= 8) ? "met" : "missed"
  printf "vantor, 20M lines:       %8.3f s\n", big
  printf "peak RSS, 2M lines:      %8d KiB\n", r2
  printf "peak RSS, 20M lines:     %8d KiB   (difference %d KiB, target <= 1024: %s)\n", r20, r20 - r2, (r20 - r2 <= 1024 && r2 - r20 <= 1024) ? "met" : "MISSED"
}'
if [ "$have_tmux" = yes ]; then
  tmux_time=$(median "$work/tmux.times")
  awk -v t="$tmux_time" -v v="$vantor_time" 'BEGIN {
    printf "vantor in tmux, 2M:      %8.3f s\n", t
    printf "tmux run / file run:     %8.3f   (target <= 1.2: %s)\n", t / v, (t / v <= 1.2) ? "met" : "MISSED"
  }'
fi

# The counts: the scan stage's own figures against awk's 84 index() tests
# on the upper-cased first 79 bytes of every line (the sample board's lines
# end with CR LF and hold no byte 0 or Ctrl-Z).
"$root/build-bench/vantor-scan-counts" "$work/log2m/board/LOGS" >"$work/counts.vantor"
LC_ALL=C awk -v keywords="$work/keywords.txt" '
  BEGIN { while ((getline k < keywords) > 0) word[++n] = k }
  { sub(/\r$/, ""); line = toupper(substr($0, 1, 79)); for (i = 1; i <= n; i++) if (index(line, word[i])) c[i]++ }
  END { print "lines", NR; for (i = 1; i <= n; i++) print i, c[i] + 0 }' "$log" >"$work/counts.awk"
if cmp -s "$work/counts.vantor" "$work/counts.awk"; then
  echo "counts:    equal to the independent awk count ($(head -1 "$work/counts.awk" | cut -d' ' -f2) lines, 84 keywords)"
else
  echo "counts:    DIFFER from the independent awk count:"
  diff "$work/counts.vantor" "$work/counts.awk" || true
  exit 1
fi
