#!/bin/sh
# Runs the program on the sample start directory of examples/ in a copy
# under the build directory, so the source tree stays clean.
set -eu
demo="$BINARY_DIR/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -R examples/sample/. "$demo/"
cd "$demo"
status=0
SFPATH=board "$VANTOR" </dev/null || status=$?
echo "vantor exited with $status in $demo"
exit "$status"
