#!/bin/sh
# Prints, one a line, the packages that the README's quick start installs:
# the words of its apt line,
#     sudo apt update && sudo apt install PACKAGE...
# Fails, saying why, when README.md has no such line or more than one.
#   tools/readme_packages.sh SOURCE_DIR
set -eu
readme="$1/README.md"
prefix='    sudo apt update && sudo apt install '
lines=$(grep -- "^$prefix" "$readme" || true)
count=$(printf '%s' "$lines" | grep -c '' || true)
if [ "$count" -ne 1 ]; then
  echo "README.md: $count lines begin with \"$prefix\", not one" >&2
  exit 1
fi
packages=${lines#"$prefix"}
# Only package names: the line is run as root on a fresh machine.
if printf '%s\n' "$packages" | grep -q '[^a-z0-9.+: -]'; then
  echo "README.md: the apt line holds more than package names: $packages" >&2
  exit 1
fi
# shellcheck disable=SC2086
printf '%s\n' $packages
