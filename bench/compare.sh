#!/bin/sh
# Measures the callers-log scan side by side with grep and wc on the
# sample board's log, checks its counts against an independent count, and
# prints the figures and ratios. Run by hand, on a quiet machine (the load
# average before and after is printed): bench/compare.sh [RUNS]
#
# The main figures are CPU time (user plus system of the child, from
# wait4), taken on a 20,000,000-line log (ten copies of the 2,000,000-line
# sample log) in the page cache: the kernel charges CPU time in 4 ms
# ticks, too coarse for wc on the small log.
#
#   scan cost   CPU time of build/vantor on the 20M-line log minus its CPU
#               time on an empty log (stdout to a file both times)
#   wc          wc -l on the same log
#   grep        grep -c -F -i -f keywords.txt on the same log, the faster
#               of the default locale and LC_ALL=C
# The rounds alternate (vantor, vantor on the empty log, wc, grep, grep);
# the ratio scan cost / wc is taken per round, and its median is given.
# Targets: scan cost <= 2.5 x wc (stretch: <= 2 x), scan cost <= 0.5 x
# grep, peak memory the same within 1 MiB for 2,000,000 and 20,000,000
# lines, a run in a terminal (tmux), less its tones' 1.85 s of waits, <=
# 1.2 x the run to a file (which makes no tone waits). The wall time of the
# run to a file on the 2M-line log is given beside grep -c on that log.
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

. "$root/bench/sample_board.sh"
board "$work/log2m" 2000000
board "$work/empty" 0
log=$work/log2m/board/LOGS/CALLERS.LOG
# The big board: the 2M board with its log ten times over.
if [ ! -f "$work/log20m/made-10x2000000" ]; then
  rm -rf "$work/log20m"
  cp -R "$work/log2m" "$work/log20m"
  for i in 1 2 3 4 5 6 7 8 9 10; do cat "$log"; done >"$work/log20m/board/LOGS/CALLERS.LOG"
  touch "$work/log20m/made-10x2000000"
fi
biglog=$work/log20m/board/LOGS/CALLERS.LOG
"$root/build-bench/vantor-scan-counts" --keywords >"$work/keywords.txt"
cat "$log" "$biglog" >/dev/null  # into the page cache

# time_run NAME DIR COMMAND...: one measured run; its wall time, peak RSS
# and CPU time are appended to NAME's figures. Output goes to a file, never
# /dev/null (grep stops at the first match when it sees /dev/null).
time_run() {
  name=$1 dir=$2
  shift 2
  figures=$(cd "$dir" && SFPATH=board "$measure" -o "$work/$name.out" "$@" 2>&1 >/dev/null | tail -1)
  echo "$figures" | cut -d' ' -f1 >>"$work/$name.times"
  echo "$figures" | cut -d' ' -f2 >>"$work/$name.rss"
  echo "$figures" | cut -d' ' -f3 >>"$work/$name.cpu"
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
rm -f "$work"/*.times "$work"/*.rss "$work"/*.cpu
time_run vantor "$work/log20m" "$vantor"
time_run empty "$work/empty" "$vantor"
time_run wc "$work/log20m" wc -l "$biglog"
time_run grep "$work/log20m" grep -c -F -i -f "$work/keywords.txt" "$biglog"
rm -f "$work"/*.times "$work"/*.rss "$work"/*.cpu
i=0
while [ "$i" -lt "$runs" ]; do
  time_run vantor "$work/log20m" "$vantor"
  time_run empty "$work/empty" "$vantor"
  time_run wc "$work/log20m" wc -l "$biglog"
  time_run grep "$work/log20m" grep -c -F -i -f "$work/keywords.txt" "$biglog"
  time_run grepc "$work/log20m" env LC_ALL=C grep -c -F -i -f "$work/keywords.txt" "$biglog"
  i=$((i + 1))
done
# The memory and terminal figures, on the 2M-line log.
i=0
while [ "$i" -lt 3 ]; do
  time_run small "$work/log2m" "$vantor"
  time_run grep2m "$work/log2m" grep -c -F -i -f "$work/keywords.txt" "$log"
  [ "$have_tmux" = yes ] && tmux_run
  i=$((i + 1))
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The per-round ratios of the scan's CPU cost to wc's.
paste -d' ' "$work/vantor.cpu" "$work/empty.cpu" "$work/wc.cpu" |
  awk '{ print ($1 - $2) / $3 }' >"$work/ratio.cpu"

echo "VANTOR scan benchmark"
echo "machine:   $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs"
echo "date:      $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "load:      $load_before before, $load_after after (1, 5, 15 min)"
echo "log:       $(wc -l <"$biglog") lines, $(wc -c <"$biglog") bytes (10 x the 2M log); medians of $runs rounds"
awk -v v="$(median "$work/vantor.cpu")" -v e="$(median "$work/empty.cpu")" \
    -v gd="$(median "$work/grep.cpu")" -v gc="$(median "$work/grepc.cpu")" \
    -v w="$(median "$work/wc.cpu")" -v r="$(median "$work/ratio.cpu")" \
    -v vw="$(median "$work/vantor.times")" -v ew="$(median "$work/empty.times")" \
    -v r2="$(median "$work/small.rss")" -v r20="$(median "$work/vantor.rss")" 'BEGIN {
  scan = v - e; g = (gd < gc) ? gd : gc
  printf "                          CPU s    wall s\n"
  printf "vantor, 20M lines:      %7.3f   %7.3f\n", v, vw
  printf "vantor, empty log:      %7.3f   %7.3f\n", e, ew
  printf "scan cost:              %7.3f   %7.3f\n", scan, vw - ew
  printf "wc -l:                  %7.3f\n", w
  printf "grep, default locale:   %7.3f\n", gd
  printf "grep, LC_ALL=C:         %7.3f\n", gc
  printf "scan / wc -l:           %7.2f   median of the rounds (target <= 2.5: %s; stretch <= 2: %s)\n", r, (r <= 2.5) ? "met" : "MISSED", (r <= 2) ? "met" : "missed"
  printf "scan / grep:            %7.3f   (target <= 0.5: %s)\n", scan / g, (scan / g <= 0.5) ? "met" : "MISSED"
  printf "peak RSS, 2M lines:     %7d KiB\n", r2
  printf "peak RSS, 20M lines:    %7d KiB   (difference %d KiB, target <= 1024: %s)\n", r20, r20 - r2, (r20 - r2 <= 1024 && r2 - r20 <= 1024) ? "met" : "MISSED"
}'
printf "ratios:   "
sort -n "$work/ratio.cpu" | awk '{ printf " %.2f", $1 } END { print "" }'
awk -v v="$(median "$work/small.times")" -v g="$(median "$work/grep2m.times")" 'BEGIN {
  printf "vantor to a file, 2M:   %7.3f s wall\n", v
  printf "grep -c, 2M:            %7.3f s wall\n", g
}'
if [ "$have_tmux" = yes ]; then
  # A terminal run waits for its tones (1.85 s); a run to a file makes none.
  awk -v t="$(median "$work/tmux.times")" -v v="$(median "$work/small.times")" 'BEGIN {
    w = t - 1.85
    printf "vantor in tmux, 2M:     %7.3f s wall, %.3f s less the tones\n", t, w
    printf "tmux run / file run:    %7.3f   less the tones (target <= 1.2: %s)\n", w / v, (w / v <= 1.2) ? "met" : "MISSED"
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
