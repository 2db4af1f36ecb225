#!/bin/sh
# Every test that passes over what it cannot check here says why, where
# ctest -V shows it:
# - a GTest skip gives its reason (GTEST_SKIP() << "...");
# - a test script prints why before it exits with the skip code 77;
# - a part that only root can arrange goes through RunsAsRoot
#   (tests/root_only.h), which names the part passed over: no other
#   comparison of geteuid() with 0 decides what a test does, but for the
#   skips themselves, a value that depends on the user (?:) and the cases
#   listed below.
#   skip_reasons_test.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
complain() {
  echo "$1"
  printf '%s\n' "$2"
  failed=1
}
sources=$(find src tests fuzz bench -name '*_test.cpp' -o -path 'tests/*.cpp' -o -path 'tests/*.h' |
  grep -v '^tests/root_only\.h$' | LC_ALL=C sort)

# shellcheck disable=SC2086
silent=$(grep -n 'GTEST_SKIP()' $sources | grep -v 'GTEST_SKIP() *<<' || true)
[ -z "$silent" ] || complain "a GTest skip without its reason:" "$silent"

silent=$(grep -n 'exit 77' tests/*.sh | grep -v '^tests/skip_reasons_test.sh:' | grep -v 'echo .*; *exit 77' || true)
[ -z "$silent" ] || complain "a skip of a test script that does not print why first:" "$silent"

# FILE: why its comparison passes over nothing.
allowed="tests/settings_run_test.cpp: as another user the child runs as that user, whom the mode binds too
tests/web/browser.h: chromium run as root needs --no-sandbox; as another user it runs with its sandbox"
# shellcheck disable=SC2086
branches=$(grep -n 'geteuid() *[!=]= *0' $sources | grep -v 'GTEST_SKIP() *<<' | grep -v '?' || true)
for entry in $(printf '%s\n' "$allowed" | sed 's/:.*//'); do
  branches=$(printf '%s\n' "$branches" | grep -v "^$entry:" || true)
done
[ -z "$branches" ] || complain "a part passed over for another user than root without RunsAsRoot:" "$branches"

[ "$failed" -eq 0 ] && echo "every skip says why"
exit "$failed"
