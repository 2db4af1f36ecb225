#!/bin/sh
# The ARM targets: cross-builds for arm64 and armhf with Debian's cross
# compilers against the multiarch GoogleTest, the unit and platform tests
# under qemu-user (the runs of the executable as a child need the host to
# run ARM binaries, and stay native), the sample-board maker's digests, and
# each ARM program run under qemu on the comparison boards, its bulletins,
# combined pair and screen compared byte for byte with the native build's.
# Expects the native build of `cmake --workflow --preset test` in build/.
set -eu
cd "$(dirname "$0")/.."
for target in arm64:qemu-aarch64 armhf:qemu-arm; do
  preset=${target%%:*}
  emulator=${target#*:}
  cmake --workflow --preset "$preset"
  file "build-$preset/vantor"
  sh .ci/compare_runs.sh build/vantor-sample-board build/vantor "$emulator" "build-$preset/vantor"
done
