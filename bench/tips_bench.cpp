// What the window's tooltips add to its refreshes, beside the texts those refreshes already
// write, on the same random patterns in the same run:
// - BM_SumTexts / BM_SumTextsAndTip: a keystroke in the addend entry (the sum line, then the
//   same with the flags tooltip);
// - BM_ValueTexts / BM_ValueTips: a commit (the views of the pattern, then the five tooltips
//   that follow them).
// Qt's own work (setting the texts, laying them out) comes on top of both and is not measured.

#include "bench_support.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_text.h"
#include "views/tips.h"
#include "views/views.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace bench_support;

const std::vector<std::uint64_t> &Patterns() {
    static const std::vector<std::uint64_t> patterns = [] {
        std::mt19937_64 random(0x5155414452410009);
        std::vector<std::uint64_t> all(kInputCount);
        for (std::uint64_t &pattern : all)
            pattern = random();
        return all;
    }();
    return patterns;
}

// Runs `texts` on each pattern in turn, with the pattern after it as the addend.
template <class Texts> void OverPatterns(benchmark::State &state, Texts texts) {
    const auto &patterns = Patterns();
    ForEachInput(state, [&](std::size_t i) { texts(patterns[i], patterns[(i + 1) & kMask]); });
}

void BM_SumTexts(benchmark::State &state) {
    OverPatterns(state, [](std::uint64_t value, std::uint64_t addend) {
        const auto b = std::bit_cast<std::int64_t>(addend);
        benchmark::DoNotOptimize(numtext::Int64Text(b));
        benchmark::DoNotOptimize(
            views::FlagsLine(views::SumFlags(std::bit_cast<std::int64_t>(value), b)));
    });
}
BENCHMARK(BM_SumTexts);

void BM_SumTextsAndTip(benchmark::State &state) {
    OverPatterns(state, [](std::uint64_t value, std::uint64_t addend) {
        const auto b = std::bit_cast<std::int64_t>(addend);
        benchmark::DoNotOptimize(numtext::Int64Text(b));
        const auto a = std::bit_cast<std::int64_t>(value);
        benchmark::DoNotOptimize(views::FlagsLine(views::SumFlags(a, b)));
        benchmark::DoNotOptimize(views::FlagsTip(a, b));
    });
}
BENCHMARK(BM_SumTextsAndTip);

void BM_ValueTexts(benchmark::State &state) {
    OverPatterns(state, [](std::uint64_t pattern, std::uint64_t) {
        benchmark::DoNotOptimize(numtext::Int64Text(std::bit_cast<std::int64_t>(pattern)));
        benchmark::DoNotOptimize(numtext::RealText(pattern, numtext::kWindowFormat));
        benchmark::DoNotOptimize(views::HexLine(pattern));
        benchmark::DoNotOptimize(views::BinaryLine(pattern));
        benchmark::DoNotOptimize(views::SignBox(pattern));
        benchmark::DoNotOptimize(views::ExponentBox(pattern));
        benchmark::DoNotOptimize(views::FractionBox(pattern));
    });
}
BENCHMARK(BM_ValueTexts);

void BM_ValueTips(benchmark::State &state) {
    OverPatterns(state, [](std::uint64_t pattern, std::uint64_t) {
        benchmark::DoNotOptimize(views::IntegerTip(pattern));
        benchmark::DoNotOptimize(views::DoubleTip(pattern, numtext::kWindowFormat));
        benchmark::DoNotOptimize(views::HexTip(pattern));
        benchmark::DoNotOptimize(views::ExponentTip(pattern));
        benchmark::DoNotOptimize(views::FractionTip(pattern));
    });
}
BENCHMARK(BM_ValueTips);

} // namespace
