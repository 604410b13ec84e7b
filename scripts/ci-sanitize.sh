#!/usr/bin/env bash
# Builds everything (window and tests included) with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite under them. Any finding aborts the
# test that made it (-fno-sanitize-recover=all), so ctest fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Test discovery runs the test programs during the build, so these must be set before it.
export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# LSAN_OPTIONS, with the suppressions of tests/sanitize/lsan.supp, comes from the preset.
cmake --workflow --preset asan
