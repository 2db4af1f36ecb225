#!/bin/sh
# Renders the five Colour bulletins of a demo run into the PNG pictures that
# README.md shows. Run `cmake --workflow --preset demo` first; needs
# Debian's ansilove.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
text="$top/build/demo/board/TEXT"
command -v ansilove >/dev/null || { echo "render.sh: ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }
for pair in MODEM:modem GENERAL:general MESSAGE:message DOORS:doors TRENDS:trends; do
  name=${pair%%:*}
  picture=${pair#*:}
  bulletin="$text/$name.CLR"
  [ -f "$bulletin" ] || { echo "render.sh: $bulletin is missing; run the demo first" >&2; exit 1; }
  # The screen between the lead-in row (form feed and the host's control
  # codes) and the trailer row, which a caller's terminal does not show as
  # text; 80 columns in the DOS font.
  screen=$(mktemp)
  LC_ALL=C sed '1d;$d' "$bulletin" >"$screen"
  ansilove -q -c 80 -f 80x25 -o "$top/docs/$picture.png" "$screen" >/dev/null
  rm -f "$screen"
done
echo "render.sh: docs/modem.png docs/general.png docs/message.png docs/doors.png docs/trends.png written"
