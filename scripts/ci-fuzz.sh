#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan, UBSan) and runs each for a bounded
# time, starting from its checked-in seed corpus. A crash, a sanitizer finding or a broken
# invariant fails the script; the input that caused it is kept in build-fuzz/artifacts/ and
# printed in hex, so the CI log alone is enough to reproduce it:
#
#   build-fuzz/bin/fuzz_<target> build-fuzz/artifacts/<target>-crash-...
#
# FUZZ_SECONDS sets the time per target (default 30: thirteen targets, six and a half minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}

bash scripts/deps.sh
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_targets

# The targets and their longest inputs, as fuzz/CMakeLists.txt lists them.
declare -A max_len
targets=()
while read -r name length; do
    targets+=("$name")
    max_len[$name]=$length
done <build-fuzz/fuzz_targets.txt

artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
export ASAN_OPTIONS=detect_stack_use_after_return=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
    # New inputs go to a corpus of the build, never into the checked-in seeds.
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    log=$artifacts/$target.log
    echo "fuzz_$target: ${seconds}s"
    if build-fuzz/bin/fuzz_"$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | sed 's/^/    /'
    else
        failed+=("$target")
        echo "fuzz_$target FAILED; end of its log ($log):"
        tail -n 40 "$log"
        for artifact in "$artifacts/$target"-*; do
            [ -f "$artifact" ] && [[ "$artifact" != *.log ]] || continue
            echo "reproducer $artifact (first 512 bytes, hex):"
            head -c 512 "$artifact" | od -An -tx1 -v
        done
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found faults in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no findings"
