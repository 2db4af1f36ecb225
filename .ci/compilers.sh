#!/bin/sh
# The second compiler: clang 16 builds the program and passes every test
# (warnings as errors, as with GCC), and its program gives the GCC build's
# bytes on the comparison boards; clang 15 builds the program and tools.
# Expects the GCC build of `cmake --workflow --preset test` in build/.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset clang
sh .ci/compare_runs.sh build/vantor-sample-board build/vantor build-clang/vantor
cmake --workflow --preset clang15
