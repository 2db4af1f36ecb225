#!/bin/sh
# Takes docs/web-page.png: the web page of the demo board, made by the
# report layer (build/vantor-web-demo, from the board's `vantor --json`
# and its Colour bulletins) and shown by headless chromium. Run
# `cmake --workflow --preset test` and `cmake --build build --target demo`
# first; needs Debian's chromium.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/build/demo"
[ -d "$demo/board" ] || { echo "web-page.sh: $demo/board is missing; run the demo first" >&2; exit 1; }
[ -x "$top/build/vantor-web-demo" ] || { echo "web-page.sh: build/vantor-web-demo is missing; build the tests first" >&2; exit 1; }
command -v chromium >/dev/null || { echo "web-page.sh: chromium is not installed (apt-get install chromium)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$demo" && SFPATH=board VANTOR_BBS_NAME='Café Olé BBS' "$top/build/vantor" --json) |
  "$top/build/vantor-web-demo" "$work/page.html"
# Without its sandbox only as root, where chromium does not start with one.
sandbox=""
if [ "$(id -u)" -eq 0 ]; then sandbox="--no-sandbox"; fi
# The heading and the four bulletins: 79 cells of 8 pixels and the margins
# wide, down to the count table.
# shellcheck disable=SC2086
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" $sandbox \
  --hide-scrollbars --window-size=680,1410 --screenshot="$top/docs/web-page.png" \
  "file://$work/page.html" >/dev/null 2>&1
echo "web-page.sh: docs/web-page.png written"
