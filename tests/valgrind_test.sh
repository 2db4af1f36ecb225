#!/bin/sh
# A whole run of the program on a small board under valgrind's memcheck, in
# normal and in append mode: no memory error and no leak.
#   valgrind_test.sh PROGRAM
# Exits 77 (skipped) without valgrind, or when PROGRAM carries its own
# sanitizer, under which valgrind cannot run.
set -eu
program="$1"
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed"; exit 77; }
if grep -q __asan_init "$program"; then echo "built with AddressSanitizer"; exit 77; fi

board="$(mktemp -d)"
trap 'rm -rf "$board"' EXIT
mkdir "$board/host" "$board/LOGS" "$board/TEXT"
{
  head -c 18 /dev/zero
  printf '\005LOGS\\'
  head -c 23 /dev/zero
  printf '\005TEXT\\'
  head -c 459 /dev/zero
} >"$board/host/SFNODE.DAT"
printf 'Caller on Node 3 at 2400 BPS\r\nExecuted Door K\r\nLocal Log On\r\n' >"$board/LOGS/Callers.Log"
printf 'N\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOOR\r\n' >"$board/VANTOR.CFG"

for arguments in "" "/A Bullet1"; do
  echo "valgrind: vantor $arguments"
  # shellcheck disable=SC2086
  (cd "$board" && env -i PATH=/usr/bin:/bin HOME="$board" SFPATH="$board/host" \
    valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$program" $arguments >"$board/screen.txt" 2>"$board/valgrind.txt") || {
    status=$?
    cat "$board/valgrind.txt" "$board/screen.txt"
    echo "valgrind run of 'vantor $arguments' ended with $status" >&2
    exit 1
  }
done
ls "$board/TEXT"
count="$(ls "$board/TEXT" | wc -l)"
[ "$count" -eq 10 ] || { echo "expected the eight bulletins and the two combined ones, found $count files" >&2; exit 1; }
