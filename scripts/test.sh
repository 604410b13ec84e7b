#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Configure, build and test, as the dev workflow preset lists them.
cmake --workflow --preset dev
