#!/bin/sh
# The Debian package: built by the package workflow, checked by lintian
# (no error, warning or info left that is not overridden with its reason),
# and looked into: a stripped, hardened /usr/bin/vantor that runs, the
# compressed manual page, copyright, changelog, the operator's README, the
# examples and Depends; and its systemd service, confined and clean.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset package
# The version project() sets in CMakeLists.txt, as the package build took it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
[ -n "$version" ] || { echo "package: no project version in build-package/CMakeCache.txt" >&2; exit 1; }
deb=$(ls build-package/vantor_"$version"_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# lintian warns when it runs as root; CI does, so it runs as nobody on a
# copy of the package it can read.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
chmod 755 "$check"
cp "$deb" "$check/"
as_nobody=""
if [ "$(id -u)" -eq 0 ]; then as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"; fi
# shellcheck disable=SC2086
(cd "$check" && HOME="$check" $as_nobody lintian --pedantic --display-info --fail-on error,warning,info \
  "$check/$(basename "$deb")")
echo "lintian: no error, warning or info"

dpkg-deb -x "$deb" "$check/root"
program="$check/root/usr/bin/vantor"
fail() { echo "package: $*" >&2; exit 1; }
file "$program" | grep -q ', stripped' || fail "vantor is not stripped"
readelf -W -d "$program" | grep -q 'BIND_NOW' || fail "vantor is not linked with -z now"
readelf -W -l "$program" | grep -q 'GNU_RELRO' || fail "vantor is not linked with -z relro"
symbols=$(readelf -W --dyn-syms "$program")
echo "$symbols" | grep -q '__stack_chk_fail' || fail "vantor has no stack protector"
echo "$symbols" | grep -qE '__[a-z]+_chk@' || fail "vantor calls no fortified function"
gzip -t "$check/root/usr/share/man/man1/vantor.1.gz" || fail "the manual page is not gzip"
test -f "$check/root/usr/share/doc/vantor/copyright" || fail "no copyright file"
test -f "$check/root/usr/share/doc/vantor/changelog.gz" || fail "no changelog"
doc="$check/root/usr/share/doc/vantor"
grep -q 'Setting it up' "$doc/README" || fail "no README for the operator"
for example in VANTOR.CFG vantor.cron vantor.service vantor.timer vantor@.service vantor@.timer \
  board.conf web-page.html vantor.prom; do
  test -f "$doc/examples/$example" || fail "no example $example"
done
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "Depends lacks libc6"
dpkg-deb --field "$deb" Version | grep -qxF "$version" || fail "the version is not $version"
status=0
"$program" /H >"$check/help.txt" </dev/null || status=$?
[ "$status" -eq 0 ] || fail "vantor /H ended with $status"
echo "package: $deb is stripped and hardened, and runs"

# The services and timers as an operator installs them, checked against
# the package's own files: its program and its manual page, with the
# system's own units beside them; the template as the instance of a board
# whose settings are in place. Verified clean (no complaint at all), and
# each service rated at most 1.5 (the threshold's scale is ten times the
# rating's).
units="$check/root/etc/systemd/system"
mkdir -p "$units" "$check/root/usr/lib/systemd" "$check/root/etc/vantor"
for unit in vantor.service vantor.timer vantor@.service vantor@.timer; do
  cp "$doc/examples/$unit" "$units/"
done
cp "$doc/examples/board.conf" "$check/root/etc/vantor/board1.conf"
cp -a /usr/lib/systemd/system "$check/root/usr/lib/systemd/"
for service in vantor vantor@board1; do
  complaints=$(MANPATH="$check/root/usr/share/man" \
    systemd-analyze verify --root="$check/root" "$service.service" "$service.timer" 2>&1) ||
    fail "systemd-analyze verify of $service: $complaints"
  [ -z "$complaints" ] || fail "systemd-analyze verify of $service: $complaints"
  systemd-analyze security --offline=yes --root="$check/root" --no-pager "$service.service" | tail -n 1
  systemd-analyze security --offline=yes --root="$check/root" --threshold=15 --no-pager \
    "$service.service" >/dev/null || fail "$service.service is rated above 1.5"
done
echo "package: the services and timers verify clean, and the services are confined"
