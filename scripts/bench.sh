#!/usr/bin/env bash
# Builds quadra-bench as a release build and reports, for each conversion and input set, the
# median CPU time of ours divided by the median of the fastest peer on that set (the standard
# library, fast_float, {fmt} or double-conversion), beside the target ratio.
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

# Each row: ours, the peers it is measured against (the fastest of them on the set is the
# one reported), the input sets, and the target ratio ("-" for a ratio shown for information).
python3 - "$out" "$reps" <<'PY'
import json
import sys

path, reps = sys.argv[1], sys.argv[2]
median, cv = {}, {}
for b in json.load(open(path))["benchmarks"]:
    if b.get("run_type") != "aggregate":
        continue
    if b["aggregate_name"] == "median":
        median[b["run_name"]] = b["cpu_time"]
    elif b["aggregate_name"] == "cv":
        cv[b["run_name"]] = b["cpu_time"] * 100

writers15 = ["ToCharsG15", "SnprintfG15", "FmtG15", "FmtCompiledG15", "DoubleConversionPrecision15"]
readers = ["FromChars", "Strtod", "FastFloat", "DoubleConversionRead"]
int_readers = ["FromCharsInt64", "Strtoll"]
int_writers = ["ToCharsInt64", "FmtInt64", "FmtCompiledInt64", "FmtFormatInt"]
real_sets = ["random", "everyday"]
text_sets = ["random", "everyday", "realtext"]
int_sets = ["mixed", "uniform", "small"]
rows = [
    ("RealText", writers15, real_sets, 0.30),
    ("RealTextString", writers15, real_sets, None),
    ("ReadReal", readers, text_sets, 0.90),
    ("ReadRealFallback", readers, ["random", "everyday"], None),
    ("ReadInt64", int_readers, ["decimal", "uniform", "small"], 0.90),
    ("ReadInt64Fallback", int_readers, ["decimal"], None),
    ("ReadInt64", ["FromCharsUint64Hex"], ["hex"], 1.0),
    ("ReadPattern", ["FromCharsUint64Hex"], ["hex"], None),
    ("ReadPattern", readers, ["random", "everyday"], None),
    ("Int64Text", ["FmtCompiledInt64"], int_sets, 1.00),
    ("Int64Text", int_writers, int_sets, None),
    ("Int64TextString", int_writers, ["mixed"], None),
    ("ExactText", ["SnprintfExact"], ["random"], 0.5),
    ("HexFloatText", ["SnprintfA"], ["random"], 0.5),
    ("RoundTripText", ["ToCharsShortest"], ["random"], 3.0),
    ("ShortestFloatText", ["ToCharsFloat"], ["f32", "f16"], 1.0),
    ("ReadFloat", ["FromCharsFloat", "FastFloatFloat"], ["f32"], 1.0),
]
# Sets named for what they hold: "random" texts are the 17-digit round-trip texts of
# random patterns, "decimal" integers are of every length in equal shares.
label = {("ReadReal", "random"): "17-digit", ("ReadRealFallback", "random"): "17-digit",
         ("ReadInt64", "decimal"): "mixed", ("ReadInt64Fallback", "decimal"): "mixed", ("ReadPattern", "random"): "17-digit"}

print(f"Median CPU time of {reps} repetitions; ratio = ours / the fastest peer on the set;")
print("cv % = coefficient of variation of ours / of the peer, a measure of the noise\n")
print(f"{'ours':<28} {'fastest peer':<34} {'ours ns':>8} {'peer ns':>8} {'ratio':>6} {'cv %':>7} {'target':>6}")
met = total = 0
for ours, peers, sets, target in rows:
    for s in sets:
        name = f"BM_{ours}/{s}"
        found = [(median[f"BM_{p}/{s}"], p) for p in peers if f"BM_{p}/{s}" in median]
        if name not in median or not found:
            print(f"{name:<28} missing")
            continue
        peer_ns, peer = min(found)
        r = median[name] / peer_ns
        verdict = ""
        if target is not None:
            total += 1
            met += r <= target
            verdict = "met" if r <= target else "MISSED"
        shown = f"BM_{ours}/{label.get((ours, s), s)}"
        noise = f"{cv.get(name, 0):.0f}/{cv.get(f'BM_{peer}/{s}', 0):.0f}"
        t = f"{target:.2f}" if target is not None else "-"
        print(f"{shown:<28} {peer:<34} {median[name]:8.2f} {peer_ns:8.2f} {r:6.3f} {noise:>7} {t:>6} {verdict}")
print(f"\n{met} of {total} targets met")

# The floating-point laboratory has no peer for its exact side: its target is a time. The
# operation with its mode and flag calls is shown against the bare operation.
float_ops = ["add", "sub", "mul", "div", "sqrt", "fma"]
if any(name.startswith("BM_FloatExact/") for name in median):
    print(f"\n{'exact text + error':<28} {'ns':>8} {'cv %':>5} {'target':>7}   "
          f"{'operate ns':>10} {'bare ns':>8}")
    for op in float_ops:
        for s in ["everyday", "random"]:
            name = f"BM_FloatExact/{op}/{s}"
            if name not in median:
                continue
            ns = median[name]
            operate = median.get(f"BM_FloatOperate/{op}/{s}", float("nan"))
            bare = median.get(f"BM_FloatPlain/{op}/{s}", float("nan"))
            verdict = "met" if ns <= 2000 else "MISSED"
            print(f"{op + '/' + s:<28} {ns:8.0f} {cv.get(name, 0):5.0f} {2000:7d}   "
                  f"{operate:10.1f} {bare:8.2f} {verdict}")

# The conversions of one pattern, every section of the Conversions tab: a time target.
if any(name.startswith("BM_ConvertAll") for name in median):
    print(f"\n{'conversions of one pattern':<28} {'ns':>8} {'cv %':>5} {'target':>7}")
    for kind in ["ConvertAll", "ConvertAllTexts"]:
        for s in ["everyday", "random"]:
            name = f"BM_{kind}/{s}"
            if name not in median:
                continue
            ns = median[name]
            verdict = "met" if ns <= 3000 else "MISSED"
            print(f"{kind + '/' + s:<28} {ns:8.0f} {cv.get(name, 0):5.0f} {3000:7d} {verdict}")
PY
