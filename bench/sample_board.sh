# Sourced by the measuring scripts, with $root set to the source tree:
# board DIR LINES makes a sample start directory with a log of LINES lines
# (build/vantor-sample-board), once; the program finds the host through
# SFPATH=board.
board() {
  if [ ! -f "$1/made-$2" ]; then
    rm -rf "$1"
    "$root/build/vantor-sample-board" --out "$1" --lines "$2"
    touch "$1/made-$2"
  fi
}
