#!/bin/sh
# The demo: makes a sample board under the build directory, runs the
# program there as an operator would (SFPATH naming the board's directory,
# VANTOR_BBS_NAME the board's name, a history of 400 days in
# history.jsonl) and shows the five Colour bulletins, the trends bulletin
# last, as a caller's terminal shows them.
set -eu
demo="$BINARY_DIR/demo"
rm -rf "$demo"
mkdir -p "$demo"
"$SAMPLE_BOARD" --out "$demo" --days 30 --seed 1996 --history-days 400

cd "$demo"
status=0
SFPATH=board VANTOR_BBS_NAME='Café Olé BBS' "$VANTOR" --history=history.jsonl </dev/null ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: vantor ended with exit code $status" >&2
  exit "$status"
fi

# The text directory holds MODEM, GENERAL, MESSAGE, DOORS and TRENDS, as
# VANTOR.CFG names them.
for name in MODEM GENERAL MESSAGE DOORS TRENDS; do
  file=$(find board -maxdepth 2 -iname "$name.CLR" | head -n 1)
  printf '\n'
  # CP437 to UTF-8; the colour escapes pass through unchanged.
  iconv -f CP437 -t UTF-8 "$file"
  printf '\033[0m\n'
done

echo
echo "demo: exit code 0; the ten bulletin files are in $demo/board/TEXT, the history in $demo:"
ls -l "$demo"/board/TEXT
