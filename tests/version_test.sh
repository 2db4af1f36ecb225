#!/bin/sh
# The version project() sets in CMakeLists.txt is the one every document
# and the package's changelog give, and the one the program prints.
#   version_test.sh VERSION SOURCE_DIR PROGRAM [EMULATOR...]
set -eu
version=$1
source=$2
program=$3
failed=0

# has FILE TEXT: FILE holds a line with TEXT in it.
has() {
  if ! grep -qF -- "$2" "$source/$1"; then
    echo "$1 lacks: $2"
    failed=1
  fi
}

head -n 1 "$source/packaging/changelog" | grep -qF "vantor ($version) " ||
  { echo "packaging/changelog: the first entry is not ($version)"; failed=1; }
grep '^\.TH ' "$source/docs/vantor.1" | grep -qF "\"VANTOR $version\"" ||
  { echo "docs/vantor.1: the .TH line does not name VANTOR $version"; failed=1; }
has docs/vantor.1 ".B VANTOR $version (MIT licence)"
has docs/vantor.1 "the string \"$version\"."
has README.md "build-package/vantor_${version}_<arch>.deb"
has README.md "./build-package/vantor_${version}_*.deb"
has README.md "\`VANTOR $version (MIT licence)\`"
has README.md "| \`version\` | \`\"$version\"\` |"

# A cross-built program runs under the emulator named after it.
shift 3
printed=$("$@" "$program" --version </dev/null)
if [ "$printed" != "VANTOR $version (MIT licence)" ]; then
  echo "vantor --version printed: $printed"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "version $version everywhere"
exit "$failed"
