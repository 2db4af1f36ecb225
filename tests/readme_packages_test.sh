#!/bin/sh
# The README's apt line installs everything the demo, test and package
# workflows need on a fresh machine (tools/fresh_machine_check.sh runs it
# there), and its package section names what the package build needs.
#   readme_packages_test.sh SOURCE_DIR
set -eu
source=$1
packages=$(sh "$source/tools/readme_packages.sh" "$source")
failed=0
# PACKAGE: what needs it.
for need in "cmake:every workflow" "ninja-build:the presets' generator" "g++:the compiler" \
  "libgtest-dev:the tests" "libgmock-dev:the tests" \
  "dpkg-dev:the package's hardening flags (dpkg-buildflags) and Depends (dpkg-shlibdeps)" \
  "file:CPack's dependency step, which finds the package's programs with it"; do
  package=${need%%:*}
  if ! printf '%s\n' "$packages" | grep -qxF "$package"; then
    echo "the README's apt line lacks $package, for ${need#*:}"
    failed=1
  fi
done
section=$(sed -n '/^## The Debian package$/,/^## /p' "$source/README.md")
for package in dpkg-dev file; do
  if ! printf '%s\n' "$section" | grep -qF "\`$package\`"; then
    echo "the README's package section does not name \`$package\`"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "the README's apt line: $(printf '%s\n' "$packages" | paste -sd ' ')"
exit "$failed"
