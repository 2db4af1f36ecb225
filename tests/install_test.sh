#!/bin/sh
# Installs the build into a scratch prefix and checks that the program and
# a manual page that man renders are there.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/vantor"
page="$prefix/share/man/man1/vantor.1"
test -f "$page"
if command -v man >/dev/null 2>&1; then
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b 2>/dev/null || MANWIDTH=80 man -l "$page")
  for heading in SYNOPSIS OPTIONS CONFIGURATION ENVIRONMENT "EXIT STATUS"; do
    printf '%s\n' "$rendered" | grep -q "^$heading" || { echo "manual page lacks $heading"; exit 1; }
  done
else
  echo "skipped (man is not installed): the installed page's rendering"
fi
echo "installed and rendered"
