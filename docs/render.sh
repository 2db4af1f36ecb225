#!/bin/sh
# Renders the four Colour bulletins of a demo run into the PNG pictures that
# README.md shows. Run `cmake --workflow --preset demo` first; needs
# Debian's ansilove.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
text="$top/build/demo/board/TEXT"
command -v ansilove >/dev/null || { echo "render.sh: ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }
for pair in MODEM:modem GENERAL:general MESSAGE:message DOORS:doors; do
  name=${pair%%:*}
  picture=${pair#*:}
  bulletin="$text/$name.CLR"
  [ -f "$bulletin" ] || { echo "render.sh: $bulletin is missing; run the demo first" >&2; exit 1; }
  # 80 columns, the DOS font, no SAUCE record: the screen as a caller sees it.
  ansilove -q -c 80 -f 80x25 -o "$top/docs/$picture.png" "$bulletin" >/dev/null
done
echo "render.sh: docs/modem.png docs/general.png docs/message.png docs/doors.png written"
