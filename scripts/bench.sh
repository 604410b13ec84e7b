#!/usr/bin/env bash
# Builds quadra-bench as a release build and reports, for each conversion, the median CPU time
# of ours divided by the median of its standard peer, beside the target ratio.
#
#   bash scripts/bench.sh            # 20 repetitions of 0.2 s for every benchmark
#   bash scripts/bench.sh 40         # more repetitions on a noisy machine
#   bash scripts/bench.sh 20 --benchmark_filter=ReadReal   # further flags go to quadra-bench
#
# Many short repetitions, interleaved at random, so that a burst of load from elsewhere lands
# on ours and the peer alike and the medians step over it; CPU time rather than wall time
# keeps other processes' slices out.
# Ratios are reported, not enforced: the exit status is 0 whatever they are.
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${1:-20}
shift $(($# > 0 ? 1 : 0))
build=build-bench
out=$build/bench.json

bash scripts/deps.sh
cmake --preset release -B "$build" -DQUADRA_BUILD_APP=OFF -DQUADRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quadra-bench

"$build/bin/quadra-bench" \
    --benchmark_repetitions="$reps" --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json \
    "$@" >/dev/null

# ours  peer  target ("-" for a ratio shown for information)
pairs='
BM_RealText/random           BM_ToCharsG15/random       0.5
BM_RealText/everyday         BM_ToCharsG15/everyday     0.5
BM_RealTextString/random     BM_ToCharsG15/random       -
BM_RealTextString/everyday   BM_ToCharsG15/everyday     -
BM_RealText/random           BM_SnprintfG15/random      -
BM_RealText/everyday         BM_SnprintfG15/everyday    -
BM_ReadReal/random           BM_FromChars/random        1.0
BM_ReadReal/everyday         BM_FromChars/everyday      1.0
BM_ReadRealFallback/random   BM_FromChars/random        1.0
BM_ReadRealFallback/everyday BM_FromChars/everyday      1.0
BM_ReadReal/random           BM_Strtod/random           -
BM_ReadReal/everyday         BM_Strtod/everyday         -
BM_ReadInt64/decimal         BM_FromCharsInt64/decimal  1.0
BM_ReadInt64Fallback/decimal BM_FromCharsInt64/decimal  1.0
BM_ReadInt64/decimal         BM_Strtoll/decimal         -
BM_ReadInt64/hex             BM_FromCharsUint64Hex/hex  1.0
BM_ReadInt64Fallback/hex     BM_FromCharsUint64Hex/hex  1.0
BM_Int64Text/mixed           BM_ToCharsInt64/mixed      1.2
BM_Int64TextString/mixed     BM_ToCharsInt64/mixed      -
BM_ExactText/random          BM_SnprintfExact/random    0.5
BM_HexFloatText/random       BM_SnprintfA/random        0.5
BM_RoundTripText/random      BM_ToCharsShortest/random  3.0
'

# The JSON writer puts one key per line: a "name" line, later its "cpu_time" line.
awk -v pairs="$pairs" -v reps="$reps" '
    /"name":/ { name = $2; gsub(/[",]/, "", name) }
    /"cpu_time":/ && name ~ /_median$/ {
        v = $2; gsub(/,/, "", v); sub(/_median$/, "", name); median[name] = v + 0
    }
    /"cpu_time":/ && name ~ /_cv$/ {
        v = $2; gsub(/,/, "", v); sub(/_cv$/, "", name); cv[name] = v * 100
    }
    END {
        printf "Median CPU time of %d repetitions; ratio = ours / peer;\n", reps
        printf "cv = the larger coefficient of variation of the two, a measure of the noise\n\n"
        printf "%-30s %-27s %9s %9s %7s %6s %7s\n", "ours", "peer", "ours ns", "peer ns", "ratio", "cv %", "target"
        n = split(pairs, line, "\n"); met = 0; total = 0
        for (i = 1; i <= n; ++i) {
            if (split(line[i], f, " ") != 3) continue
            if (!(f[1] in median) || !(f[2] in median)) { printf "%-30s %-27s missing\n", f[1], f[2]; continue }
            r = median[f[1]] / median[f[2]]
            verdict = ""
            if (f[3] != "-") { total++; if (r <= f[3] + 0) { met++; verdict = "met" } else verdict = "MISSED" }
            noise = cv[f[1]] > cv[f[2]] ? cv[f[1]] : cv[f[2]]
            printf "%-30s %-27s %9.2f %9.2f %7.3f %6.0f %7s %s\n", f[1], f[2], median[f[1]], median[f[2]], r, noise, f[3], verdict
        }
        printf "\n%d of %d targets met\n", met, total
    }' "$out"
