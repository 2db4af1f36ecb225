#!/bin/sh
# Writes the demo board's web page and metrics file as the program writes
# them, with the demo's history (docs/web-page.html and docs/vantor.prom, which the package carries
# as examples) and takes docs/web-page.png of the page in headless
# chromium. Run `cmake --workflow --preset demo` first; needs Debian's
# chromium.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/build/demo"
[ -d "$demo/board" ] || { echo "web-page.sh: $demo/board is missing; run the demo first" >&2; exit 1; }
command -v chromium >/dev/null || { echo "web-page.sh: chromium is not installed (apt-get install chromium)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$demo" && SFPATH=board VANTOR_BBS_NAME='Café Olé BBS' "$top/build/vantor" --quiet \
  --history=history.jsonl --html="$top/docs/web-page.html" --metrics="$top/docs/vantor.prom" \
  </dev/null)
# Without its sandbox only as root, where chromium does not start with one.
sandbox=""
if [ "$(id -u)" -eq 0 ]; then sandbox="--no-sandbox"; fi
# The heading and the five bulletins: 79 cells of 8 pixels and the margins
# wide, down to the count table.
# shellcheck disable=SC2086
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" $sandbox \
  --hide-scrollbars --window-size=680,1830 --screenshot="$top/docs/web-page.png" \
  "file://$top/docs/web-page.html" >/dev/null 2>&1
echo "web-page.sh: docs/web-page.html, docs/vantor.prom and docs/web-page.png written"
