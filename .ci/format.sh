#!/bin/sh
# Every C++ file of the project is as clang-format (Google style, 100
# columns: .clang-format) leaves it. Uses Debian's clang-format.
set -eu
cd "$(dirname "$0")/.."
clang-format --version
git ls-files -z '*.cpp' '*.h' '*.inc' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files '*.cpp' '*.h' '*.inc' | wc -l) files as clang-format leaves them"
