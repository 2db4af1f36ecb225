#!/bin/sh
# The sample-board maker writes the same bytes for the same seed with every
# compiler and on every machine: its files for two fixed seeds are checked
# against the SHA-256 digests kept beside this script.
#   sample_board_digest.sh DIGESTS MAKER [EMULATOR...]
# EMULATOR (qemu-aarch64, say) runs a maker built for another machine.
set -eu
digests=$1
shift
command -v sha256sum >/dev/null 2>&1 || { echo "sha256sum is not installed"; exit 77; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir "$out/boards"
"$@" --out "$out/boards/days7-seed1" --seed 1
"$@" --out "$out/boards/lines20000-seed1996" --lines 20000 --seed 1996
cd "$out/boards"
# Every file the maker wrote is listed, and nothing else is there.
find . -type f | sed 's|^\./||' | LC_ALL=C sort >"$out/files.txt"
sed 's/^[0-9a-f]*  //' "$digests" | LC_ALL=C sort | diff - "$out/files.txt"
sha256sum --check --strict "$digests"
