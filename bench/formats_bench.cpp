// The narrow floating formats: binary32's shortest text against std::to_chars(float) and its
// reader against std::from_chars(float) and fast_float's float, on the same random finite
// patterns; binary16's shortest text per value against std::to_chars of the same value as a
// float; and what a commit makes the Formats tab write.

#include "peers_bench.h"

#include "bench_support.h"

#include "numtext/float_formats.h"
#include "views/lanes.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace bench_support;

// The f32 vectors run in parallel: index i is one value as a pattern, a float, a text and a view,
// and f16 pairs with f16Values in the same way. f32Views point into the strings of f32Texts, so
// those must stay unchanged as long as the views are used.
struct FormatInputs {
    std::vector<std::uint64_t> f32, f16;
    std::vector<float> f32Values, f16Values;
    std::vector<std::string> f32Texts;
    std::vector<std::string_view> f32Views;
    std::vector<std::uint64_t> patterns;
};

// Uniform random finite patterns, and the shortest texts of the binary32 ones.
const FormatInputs &Inputs() {
    // Built once, on the first call, and kept to the end of the program, which the views need as
    // they own no characters.
    static const FormatInputs inputs = [] {
        FormatInputs in;
        std::mt19937_64 random(0xF10A7);
        while (in.f32.size() < kInputCount) {
            const auto bits = static_cast<std::uint32_t>(random());
            // An exponent field of all ones is an infinity or a not-a-number; such a draw is
            // dropped and another made, so the loop counts accepted values, not draws.
            if ((bits & 0x7F800000) == 0x7F800000)
                continue;
            in.f32.push_back(bits);
            in.f32Values.push_back(std::bit_cast<float>(bits));
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, std::bit_cast<float>(bits));
            // std::to_chars writes no terminating zero, so the end pointer is what bounds the
            // text.
            in.f32Texts.emplace_back(text, end.ptr);
        }
        // The views wait until every text is in place: growing the vector moves its strings, and a
        // short string carries its characters inside itself, so an earlier view would be left
        // dangling.
        for (const std::string &text : in.f32Texts)
            in.f32Views.push_back(text);
        while (in.f16.size() < kInputCount) {
            const auto bits = random() & 0xFFFF;
            if ((bits & 0x7C00) == 0x7C00)
                continue;
            in.f16.push_back(bits);
            // Narrowing the widened double to float loses nothing, as binary32 holds each finite
            // binary16 value exactly. Both writers of the f16 rows thus get the same numbers.
            in.f16Values.push_back(static_cast<float>(std::bit_cast<double>(
                numtext::WidenedToBinary64(numtext::FloatFormat::f16, bits))));
        }
        for (std::size_t i = 0; i < kInputCount; ++i)
            in.patterns.push_back(random());
        return in;
    }();
    return inputs;
}

// The format is a template parameter so that each instantiation has the plain shape of state and
// inputs that Register is given below.
template <numtext::FloatFormat Format>
void BM_ShortestFloatText(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[numtext::kFloatShortestMax];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::ShortestFloatText(Format, bits[i], buf));
        KeepBuffer(buf);
        // Wrapping by mask instead of a division keeps the loop's own cost small; it visits every
        // input only if kMask is kInputCount - 1 and the count a power of two.
        i = (i + 1) & kMask;
    }
}

void BM_ToCharsFloat(benchmark::State &state, const std::vector<float> &values) {
    char buf[32];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, values[i]).ptr);
        KeepBuffer(buf);
        i = (i + 1) & kMask;
    }
}

void BM_ReadFloat(benchmark::State &state, const std::vector<std::string_view> &texts) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::ReadFloat(numtext::FloatFormat::f32, texts[i]));
        i = (i + 1) & kMask;
    }
}

void BM_FromCharsFloat(benchmark::State &state, const std::vector<std::string_view> &texts) {
    std::size_t i = 0;
    for (auto _ : state) {
        // Set afresh in each round, since std::from_chars leaves the value untouched when it
        // fails.
        float value = 0;
        const auto result =
            std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), value);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(result);
        i = (i + 1) & kMask;
    }
}

// Every lane's text of a pattern, as a commit makes the open Formats tab write them.
void BM_LaneTexts(benchmark::State &state, const std::vector<std::uint64_t> &patterns) {
    // One buffer serves every lane, each text overwriting the one before.
    char buf[views::kLaneTextMax];
    std::size_t i = 0;
    for (auto _ : state) {
        for (const views::LaneType type : views::kLaneTypes)
            for (int lane = 0; lane < views::LaneCount(type); ++lane)
                benchmark::DoNotOptimize(views::LaneText(patterns[i], type, lane, buf));
        KeepBuffer(buf);
        i = (i + 1) & kMask;
    }
}

// Only the initialiser's side effect matters: it registers the rows during static initialisation,
// and so also draws all the inputs outside any timed loop.
const bool kRegistered = [] {
    const FormatInputs &in = Inputs();
    Register("BM_ShortestFloatText", "f32", BM_ShortestFloatText<numtext::FloatFormat::f32>,
             in.f32);
    Register("BM_ToCharsFloat", "f32", BM_ToCharsFloat, in.f32Values);
    Register("BM_ShortestFloatText", "f16", BM_ShortestFloatText<numtext::FloatFormat::f16>,
             in.f16);
    Register("BM_ToCharsFloat", "f16", BM_ToCharsFloat, in.f16Values);
    Register("BM_ReadFloat", "f32", BM_ReadFloat, in.f32Views);
    Register("BM_FromCharsFloat", "f32", BM_FromCharsFloat, in.f32Views);
    peers::RegisterFloatReaders("f32", in.f32Views);
    Register("BM_LaneTexts", "random", BM_LaneTexts, in.patterns);
    return true;
}();

} // namespace
