#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it. The tree is formatted with
# clang-format 14 (Debian 12's); another version may format some lines otherwise, so it is
# named when found, and its verdict is still given.
set -euo pipefail
cd "$(dirname "$0")/.."
expected=14
found=$(clang-format --version | grep -oE 'version [0-9]+' | cut -d' ' -f2)
if [[ $found != "$expected" ]]; then
    echo "check-format: expects clang-format $expected, found ${found:-an unknown version}:" \
        "a difference below may come from the version alone" >&2
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
