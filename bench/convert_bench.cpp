// What the conversions of one pattern cost: every section the laboratory's Conversions tab and
// quadra-cli --convert show, on the same patterns in the same run:
// - BM_ConvertAll/<set>: the 80 integer cells, the 8 types' exceptions, the 36 narrowings
//   and the 16 integer-to-float results, bits and exceptions only;
// - BM_ConvertAllTexts/<set>: the same with the shortest text of each of the 52 floating
//   results and the decimal text of each integer cell (the part that must stay within 3 µs);
// on "everyday" values (1 to 6 significant digits, decimal exponents -5 to 10, either sign)
// and "random" patterns (every bit equally likely, not-a-numbers included).
// No peer computes these; the times are reported as they are.

#include "bench_support.h"
#include "machine/conversions.h"
#include "numtext/float_formats.h"
#include "numtext/int_text.h"
#include "numtext/readings.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bench_support;

const std::vector<std::uint64_t> &Patterns(bool everyday) {
    static const auto make = [](bool everydayValues) {
        std::mt19937_64 random(0x434F4E56 + (everydayValues ? 1 : 0));
        std::vector<std::uint64_t> all(kInputCount);
        for (auto &pattern : all) {
            if (!everydayValues) {
                pattern = random();
                continue;
            }
            const double digits = static_cast<double>(1 + random() % 999999);
            const double value = digits * std::pow(10.0, static_cast<int>(random() % 16) - 11);
            pattern = std::bit_cast<std::uint64_t>(random() % 2 == 0 ? value : -value);
        }
        return all;
    };
    static const std::vector<std::uint64_t> randomSet = make(false), everydaySet = make(true);
    return everyday ? everydaySet : randomSet;
}

void BM_ConvertAll(benchmark::State &state, bool everyday) {
    const auto &patterns = Patterns(everyday);
    ForEachInput(state, [&](std::size_t i) {
        const machine::Conversions all = machine::ConvertAll(patterns[i]);
        benchmark::DoNotOptimize(all);
    });
}

void BM_ConvertAllTexts(benchmark::State &state, bool everyday) {
    const auto &patterns = Patterns(everyday);
    char text[numtext::kFloatShortestMax];
    char digits[24];
    ForEachInput(state, [&](std::size_t i) {
        const machine::Conversions all = machine::ConvertAll(patterns[i]);
        for (int rule = 0; rule < machine::kIntRuleCount; ++rule)
            for (int type = 0; type < machine::kIntTypeCount; ++type) {
                const machine::IntOutcome cell = all.toInteger[rule][type];
                const auto t = static_cast<machine::IntType>(type);
                if (cell.kind != machine::IntResultKind::Value)
                    continue;
                if (machine::IsSigned(t))
                    benchmark::DoNotOptimize(
                        numtext::Int64Text(machine::SignedValue(t, cell.bits), digits));
                else
                    benchmark::DoNotOptimize(numtext::UnsignedText(cell.bits, digits));
                KeepBuffer(digits);
            }
        for (int n = 0; n < machine::kNarrowingCount; ++n) {
            const auto format = machine::NarrowedFormat(static_cast<machine::Narrowing>(n));
            for (const machine::FloatOutcome &r : all.toFloat[n]) {
                benchmark::DoNotOptimize(numtext::ShortestFloatText(format, r.bits, text));
                KeepBuffer(text);
            }
        }
        for (const auto &sign : all.fromInteger)
            for (int f = 0; f < 2; ++f)
                for (const machine::FloatOutcome &r : sign[f]) {
                    benchmark::DoNotOptimize(numtext::ShortestFloatText(
                        f == 0 ? numtext::FloatFormat::f64 : numtext::FloatFormat::f32, r.bits,
                        text));
                    KeepBuffer(text);
                }
    });
}

[[maybe_unused]] const bool registered = [] {
    for (const bool everyday : {true, false}) {
        const char *set = everyday ? "everyday" : "random";
        benchmark::RegisterBenchmark((std::string("BM_ConvertAll/") + set).c_str(), BM_ConvertAll,
                                     everyday);
        benchmark::RegisterBenchmark((std::string("BM_ConvertAllTexts/") + set).c_str(),
                                     BM_ConvertAllTexts, everyday);
    }
    return true;
}();

} // namespace
