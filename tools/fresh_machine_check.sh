#!/bin/sh
# The README's quick start on a machine that has nothing yet: makes a
# minimal Debian 12 chroot (debootstrap --variant=minbase bookworm), runs
# the quick start's apt line there as README.md gives it (without sudo, as
# root, and without recommended packages, so that nothing it needs comes by
# chance), then, in a clean clone of this tree's HEAD and as an ordinary
# user whose home is mode 0700, the package workflow, an install of the
# package it made, and the demo and test workflows.
#   tools/fresh_machine_check.sh [--package-only] [DIRECTORY]
# --package-only stops after the package is installed. The chroot is made
# below DIRECTORY (by default /var/tmp) and removed at the end, the file
# systems mounted in it (/proc, /dev/pts) unmounted first. Needs root,
# debootstrap and the Debian mirror that this machine's apt uses; a build's
# parallelism follows CMAKE_BUILD_PARALLEL_LEVEL when it is set.
set -eu
only_package=""
if [ "${1:-}" = "--package-only" ]; then
  only_package=1
  shift
fi
below=${1:-/var/tmp}
source=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "fresh machine: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount)"
command -v debootstrap >/dev/null 2>&1 || fail "needs debootstrap (apt install debootstrap)"
packages=$(sh "$source/tools/readme_packages.sh" "$source") || fail "no apt line to run"
packages=$(printf '%s\n' "$packages" | paste -sd ' ')
if [ -n "$(git -C "$source" status --porcelain)" ]; then
  echo "fresh machine: the clone takes HEAD; changes not committed are left out"
fi

root=$(mktemp -d "$below/vantor-fresh.XXXXXX")
chmod 755 "$root"
log="$root.log"
: >"$log"
# Unmounts what was mounted in the chroot and removes it, but never while
# anything is still mounted there: rm would go into that file system.
clean_up() {
  for mounted in "$root/dev/pts" "$root/proc"; do
    if mountpoint -q "$mounted" 2>/dev/null; then umount "$mounted" || umount -l "$mounted" || true; fi
  done
  if grep -qF " $root/" /proc/mounts; then
    echo "fresh machine: $root still has file systems mounted; left in place" >&2
    return
  fi
  rm -rf --one-file-system "$root"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

step() {
  what=$1
  shift
  started=$(date +%s)
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "$what failed (the whole output: $log)"
  fi
  echo "fresh machine: $what took $(($(date +%s) - started)) s"
}

# The mirror this machine's apt uses, or debootstrap's own.
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/* *$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
  head -n 1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)*\([^ ]*\/debian\)\/* bookworm .*/\2/p' \
  /etc/apt/sources.list 2>/dev/null | head -n 1)
# shellcheck disable=SC2086
step "debootstrap" debootstrap --variant=minbase bookworm "$root" $mirror

# What the network needs of apt (a proxy, lists served from a snapshot), as
# this machine's apt has it, and its name server.
for conf in /etc/apt/apt.conf.d/*; do
  if [ -f "$conf" ] && grep -q '^Acquire::' "$conf"; then cp "$conf" "$root/etc/apt/apt.conf.d/"; fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
# Pseudo-terminals of the chroot's own, for the tests on a terminal.
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
rm -f "$root/dev/ptmx"
ln -s pts/ptmx "$root/dev/ptmx"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    LANG=C.UTF-8 "$@"
}
step "the README's apt line ($packages)" in_root sh -c \
  "apt update && apt install -y --no-install-recommends $packages"

home=/home/developer
step "a user with a home of mode 0700" in_root useradd --create-home --home-dir $home developer
chmod 700 "$root$home"
git clone --quiet --no-local "$source" "$root$home/vantor"
in_root chown -R developer:developer $home/vantor

as_developer() {
  chroot --userspec=developer:developer "$root" /usr/bin/env -i HOME=$home \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    sh -c "cd $home/vantor && $*"
}
step "cmake --workflow --preset package" as_developer cmake --workflow --preset package
step "apt install of the package" in_root sh -c "apt install -y $home/vantor/build-package/vantor_*.deb"
step "vantor --version" in_root vantor --version
if [ -z "$only_package" ]; then
  step "cmake --workflow --preset demo" as_developer cmake --workflow --preset demo
  step "cmake --workflow --preset test" as_developer cmake --workflow --preset test
fi
grep -E '^(The following tests did not run|[[:space:]]+[0-9]+ - .*\(Skipped\))' "$log" || true
rm -f "$log"
echo "fresh machine: the README's apt line was enough"
