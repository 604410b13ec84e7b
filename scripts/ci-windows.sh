#!/usr/bin/env bash
# Builds numtext, views, quadra-cli and their tests for 64-bit Windows with mingw-w64 and runs
# the tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows-cross
cmake --preset windows-cross
cmake --build --preset windows-cross
ctest --preset windows-cross
