// fast_float, {fmt} and double-conversion, each called the way a user after the fastest
// conversion would call it: into a caller's buffer, with no allocation. A library that the
// build did not find (QUADRA_PEER_* undefined) has no rows.

#include "peers_bench.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>
#ifdef QUADRA_PEER_DOUBLE_CONVERSION
#include <double-conversion/double-conversion.h>
#endif
#ifdef QUADRA_PEER_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif
#ifdef QUADRA_PEER_FMT
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

#include <bit>
#include <cstddef>
#include <string>
#include <system_error>

namespace peers {
namespace {

using namespace bench_support;

// ---- Writing a binary64, 15 significant digits ----

#ifdef QUADRA_PEER_FMT
void BM_FmtG15(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    // format_to checks no bound, so the buffer must hold the longest text: -1.23456789012345E-308
    // has 22 characters. No terminating zero is added.
    char buf[40];
    ForEachInput(state, [&](std::size_t i) {
        char *end = fmt::format_to(buf, "{:.15G}", std::bit_cast<double>(bits[i]));
        // The end pointer depends on the whole conversion, so using it stops the compiler from
        // dropping the call.
        benchmark::DoNotOptimize(end);
        KeepBuffer(buf);
    });
}

// The same conversion with the format string turned into code when compiling, so that the gap to
// BM_FmtG15 shows what handling the format at run time costs.
void BM_FmtCompiledG15(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[40];
    ForEachInput(state, [&](std::size_t i) {
        char *end = fmt::format_to(buf, FMT_COMPILE("{:.15G}"), std::bit_cast<double>(bits[i]));
        benchmark::DoNotOptimize(end);
        KeepBuffer(buf);
    });
}
#endif

#ifdef QUADRA_PEER_DOUBLE_CONVERSION
// Exponent notation outside the decimal exponents -6 to 14, like a general format.
const double_conversion::DoubleToStringConverter &Writer() {
    // ToPrecision goes by the last two numbers, at most 6 padding zeros before the digits and none
    // after them. With 15 digits, 1e14 fills its places exactly and stays decimal, while 1e15
    // would need one padding zero and takes an exponent. The -6 and 15 before them govern
    // ToShortest, which is not called here.
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::NO_FLAGS, "Inf", "Nan", 'E', -6, 15, 6, 0);
    return converter;
}

void BM_DoubleConversionPrecision15(benchmark::State &state,
                                    const std::vector<std::uint64_t> &bits) {
    // Fetched before the loop, so that building the converter on the first call is not timed.
    const auto &writer = Writer();
    char buf[64];
    ForEachInput(state, [&](std::size_t i) {
        // Each value needs a fresh builder, which starts again at the front of the buffer. Its
        // destructor ends the text with a zero byte, so the buffer must have room for one more
        // character than the text.
        double_conversion::StringBuilder builder(buf, sizeof buf);
        writer.ToPrecision(std::bit_cast<double>(bits[i]), 15, &builder);
        // Read while the builder is still open: position is not available once the text has been
        // finalized.
        benchmark::DoNotOptimize(builder.position());
        KeepBuffer(buf);
    });
}
#endif

// ---- Reading a binary64 ----

#ifdef QUADRA_PEER_FAST_FLOAT
void BM_FastFloat(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        std::string_view t = texts[i];
        double d = 0;
        auto r = fast_float::from_chars(t.data(), t.data() + t.size(), d);
        benchmark::DoNotOptimize(d);
        // The result holds the end pointer and the error code, kept alive beside the value so that
        // no part of the reading can be optimised away.
        benchmark::DoNotOptimize(r);
    });
}
#endif

#ifdef QUADRA_PEER_FAST_FLOAT
// The type of f selects the binary32 reader, which rounds the decimal text once. Reading a double
// and narrowing it would round twice and could end on a neighbouring float.
void BM_FastFloatFloat(benchmark::State &state, const std::vector<std::string_view> &texts) {
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view t = texts[i];
        float f = 0;
        auto r = fast_float::from_chars(t.data(), t.data() + t.size(), f);
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}
#endif

#ifdef QUADRA_PEER_DOUBLE_CONVERSION
void BM_DoubleConversionRead(benchmark::State &state, const std::vector<std::string_view> &texts) {
    // With no flags the whole text must be a number: blanks around it or characters after it make
    // it junk, which gives 0.0 with a processed count of 0. The words for infinity and
    // not-a-number are matched in exactly this case.
    static const double_conversion::StringToDoubleConverter reader(
        double_conversion::StringToDoubleConverter::NO_FLAGS, 0.0, 0.0, "Inf", "Nan");
    ForEachInput(state, [&](std::size_t i) {
        std::string_view t = texts[i];
        int processed = 0;
        benchmark::DoNotOptimize(
            reader.StringToDouble(t.data(), static_cast<int>(t.size()), &processed));
        benchmark::DoNotOptimize(processed);
    });
}
#endif

// ---- Writing an integer ----

#ifdef QUADRA_PEER_FMT
void BM_FmtInt64(benchmark::State &state, const std::vector<std::int64_t> &values) {
    // The longest value, -9223372036854775808, takes 20 characters, and no terminating zero is
    // written.
    char buf[24];
    ForEachInput(state, [&](std::size_t i) {
        char *end = fmt::format_to(buf, "{}", values[i]);
        benchmark::DoNotOptimize(end);
        KeepBuffer(buf);
    });
}

// The compiled counterpart of BM_FmtInt64, differing from it only in the format string.
void BM_FmtCompiledInt64(benchmark::State &state, const std::vector<std::int64_t> &values) {
    char buf[24];
    ForEachInput(state, [&](std::size_t i) {
        char *end = fmt::format_to(buf, FMT_COMPILE("{}"), values[i]);
        benchmark::DoNotOptimize(end);
        KeepBuffer(buf);
    });
}

// format_int writes into its own buffer; the text is read from there.
void BM_FmtFormatInt(benchmark::State &state, const std::vector<std::int64_t> &values) {
    ForEachInput(state, [&](std::size_t i) {
        // The conversion happens in the constructor, and the text dies with the object at the end
        // of the round, so its address and size are used before then.
        fmt::format_int text(values[i]);
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(text.size());
        benchmark::ClobberMemory();
    });
}
#endif

} // namespace

// The parameters go unused when no peer of their kind was found.
void RegisterRealWriters([[maybe_unused]] const char *set,
                         [[maybe_unused]] const std::vector<std::uint64_t> &bits) {
#ifdef QUADRA_PEER_FMT
    // Both {fmt} rows get the same patterns under the same set name, so their times compare
    // directly.
    Register("BM_FmtG15", set, BM_FmtG15, bits);
    Register("BM_FmtCompiledG15", set, BM_FmtCompiledG15, bits);
#endif
#ifdef QUADRA_PEER_DOUBLE_CONVERSION
    Register("BM_DoubleConversionPrecision15", set, BM_DoubleConversionPrecision15, bits);
#endif
}

void RegisterRealReaders([[maybe_unused]] const char *set,
                         [[maybe_unused]] const std::vector<std::string_view> &texts) {
#ifdef QUADRA_PEER_FAST_FLOAT
    Register("BM_FastFloat", set, BM_FastFloat, texts);
#endif
#ifdef QUADRA_PEER_DOUBLE_CONVERSION
    Register("BM_DoubleConversionRead", set, BM_DoubleConversionRead, texts);
#endif
}

void RegisterFloatReaders([[maybe_unused]] const char *set,
                          [[maybe_unused]] const std::vector<std::string_view> &texts) {
#ifdef QUADRA_PEER_FAST_FLOAT
    // The one reader registered for binary32; without fast_float this function does nothing and
    // its callers need no condition of their own.
    Register("BM_FastFloatFloat", set, BM_FastFloatFloat, texts);
#endif
}

void RegisterIntWriters([[maybe_unused]] const char *set,
                        [[maybe_unused]] const std::vector<std::int64_t> &values) {
#ifdef QUADRA_PEER_FMT
    // The three {fmt} routes to the same decimal text share one set: run-time format, compiled
    // format, and format_int without any format.
    Register("BM_FmtInt64", set, BM_FmtInt64, values);
    Register("BM_FmtCompiledInt64", set, BM_FmtCompiledInt64, values);
    Register("BM_FmtFormatInt", set, BM_FmtFormatInt, values);
#endif
}

} // namespace peers
