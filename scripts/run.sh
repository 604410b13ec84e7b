#!/usr/bin/env bash
# Builds the window and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target quadra
exec ./build/bin/quadra "$@"
