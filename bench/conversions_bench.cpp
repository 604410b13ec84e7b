// Each number text conversion beside the standard-library functions a user would otherwise
// call, on the same inputs in the same run. Ratios between a conversion and its peer on one
// input set are what matters (scripts/bench.sh reports them); absolute times on a shared
// machine are not.
//
// Names are BM_<Conversion>/<set> and BM_<Peer>/<set>, so ours and a peer share the set name.

#include "bench_support.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/pattern_read.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"
#include "peers_bench.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using namespace bench_support;

constexpr std::uint64_t kSeed = 0x5155414452410001; // fixed: every run sees the same inputs

std::uint64_t Pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Input generation only: digits written by hand so no conversion under test shapes its own
// inputs.
std::string DecimalDigits(std::uint64_t m) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + m % 10));
        m /= 10;
    } while (m != 0);
    return s;
}

// Texts stored back to back with a NUL after each, because strtod and strtoll need one.
class TextSet {
  public:
    void Add(std::string_view text) {
        offsets_.push_back(pool_.size());
        pool_.append(text);
        pool_.push_back('\0');
    }
    void Freeze() {
        views_.clear();
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            std::size_t end = i + 1 < offsets_.size() ? offsets_[i + 1] : pool_.size();
            views_.emplace_back(pool_.data() + offsets_[i], end - offsets_[i] - 1);
        }
    }
    const std::vector<std::string_view> &Views() const { return views_; }

  private:
    std::string pool_;
    std::vector<std::size_t> offsets_;
    std::vector<std::string_view> views_;
};

struct RealSet {
    std::vector<std::uint64_t> bits; // values to write
    TextSet texts;                   // texts to read
};

struct IntSets {
    std::vector<std::int64_t> values; // mixed lengths, for writing
    TextSet decimal;                  // "-123", "4567", ...
    std::vector<std::int64_t> decimalValues;
    TextSet hex; // "$1F", "$ffffffff00000000", ...
    std::vector<std::uint64_t> hexValues;
};

// Decimal integers of one kind, as values to write and as texts to read.
struct DecimalInts {
    std::vector<std::int64_t> values;
    TextSet texts;
};

struct Inputs {
    RealSet random;
    RealSet everyday;
    IntSets ints;
    TextSet realText;    // RealText's own output for random patterns
    DecimalInts uniform; // uniform 64-bit values: nearly all 19 digits
    DecimalInts small;   // -1000 .. 9999, the lengths a person types most
};

// Random finite patterns, and each one's 17-significant-digit text, which names the same
// binary64 and is what a program that round-trips doubles writes.
RealSet MakeRandomReals(std::mt19937_64 &rng) {
    RealSet set;
    while (set.bits.size() < kInputCount) {
        std::uint64_t bits = rng();
        if (((bits >> 52) & 0x7FF) == 0x7FF)
            continue;
        set.bits.push_back(bits);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", std::bit_cast<double>(bits));
        set.texts.Add(buf);
    }
    set.texts.Freeze();
    return set;
}

// What people type: 1 to 6 significant digits, leading-digit exponents -5 to 10, a quarter
// negative and a quarter in "e" notation (0.1, 123.456, -2500, 1.5e-3).
RealSet MakeEverydayReals(std::mt19937_64 &rng) {
    RealSet set;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const int n = 1 + static_cast<int>(rng() % 6);
        const std::uint64_t low = Pow10(n - 1);
        const std::uint64_t m = low + rng() % (9 * low);
        const int p = -5 + static_cast<int>(rng() % 16);
        const bool negative = rng() % 4 == 0;
        const bool eNotation = rng() % 4 == 0;

        // m and 10^|s| are exact doubles, so one multiplication or division rounds once to
        // the binary64 nearest to the text.
        const int s = p - n + 1;
        double v = s >= 0 ? static_cast<double>(m) * static_cast<double>(Pow10(s))
                          : static_cast<double>(m) / static_cast<double>(Pow10(-s));
        set.bits.push_back(std::bit_cast<std::uint64_t>(negative ? -v : v));

        const std::string digits = DecimalDigits(m);
        std::string text = negative ? "-" : "";
        // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "-" + string.
        if (eNotation) {
            text += digits[0];
            if (n > 1) {
                text += '.';
                text.append(digits, 1);
            }
            text += 'e';
            if (p < 0)
                text += '-';
            text += DecimalDigits(static_cast<std::uint64_t>(p < 0 ? -p : p));
        } else if (p >= n - 1) {
            text += digits;
            text.append(static_cast<std::size_t>(p - n + 1), '0');
        } else if (p >= 0) {
            const auto cut = static_cast<std::size_t>(p + 1);
            text.append(digits, 0, cut);
            text += '.';
            text.append(digits, cut);
        } else {
            text += "0.";
            text.append(static_cast<std::size_t>(-p - 1), '0');
            text += digits;
        }
        set.texts.Add(text);
    }
    set.texts.Freeze();
    return set;
}

// Integers of every length from 1 to 19 digits in equal shares, half of them negative:
// uniform 64-bit values would almost all have 19 digits.
IntSets MakeInts(std::mt19937_64 &rng) {
    IntSets set;
    constexpr std::uint64_t kMax = 9223372036854775807u;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const int n = 1 + static_cast<int>(rng() % 19);
        const std::uint64_t low = n == 1 ? 0 : Pow10(n - 1);
        const std::uint64_t high = n == 19 ? kMax : Pow10(n) - 1;
        const std::uint64_t magnitude = low + rng() % (high - low + 1);
        const bool negative = rng() % 2 == 0;
        const auto value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        set.values.push_back(value);
        set.decimalValues.push_back(value);
        std::string decimal = negative ? "-" : "";
        decimal += DecimalDigits(magnitude);
        set.decimal.Add(decimal);

        // "$" and 1 to 16 hex digits in equal shares, upper or lower case.
        const int digits = 1 + static_cast<int>(rng() % 16);
        std::uint64_t pattern = rng() >> (64 - 4 * digits);
        pattern |= std::uint64_t{1} << (4 * digits - 4); // a leading digit that is not 0
        const char *alphabet = rng() % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
        std::string text(static_cast<std::size_t>(digits) + 1, '$');
        for (int d = 0; d < digits; ++d)
            text[static_cast<std::size_t>(digits - d)] = alphabet[(pattern >> (4 * d)) & 0xF];
        set.hexValues.push_back(pattern);
        set.hex.Add(text);
    }
    set.decimal.Freeze();
    set.hex.Freeze();
    return set;
}

// What the window writes and reads back: RealText's text of each random pattern. Generated
// by the conversion under test on purpose, since its shape (15 digits, "E" notation) is
// what this set measures; the input check below confirms every text reads back.
TextSet MakeRealTexts(const std::vector<std::uint64_t> &bits) {
    TextSet set;
    for (std::uint64_t b : bits)
        set.Add(numtext::RealText(b, numtext::kWindowFormat));
    set.Freeze();
    return set;
}

DecimalInts MakeDecimalInts(std::mt19937_64 &rng, bool small) {
    DecimalInts set;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::int64_t value = small ? static_cast<std::int64_t>(rng() % 11000) - 1000
                                         : static_cast<std::int64_t>(rng());
        set.values.push_back(value);
        // The magnitude as unsigned: -INT64_MIN has no signed form.
        const std::uint64_t pattern = static_cast<std::uint64_t>(value);
        std::string text = value < 0 ? "-" : "";
        text += DecimalDigits(value < 0 ? 0 - pattern : pattern);
        set.texts.Add(text);
    }
    set.texts.Freeze();
    return set;
}

const Inputs &GetInputs() {
    static const Inputs inputs = [] {
        std::mt19937_64 rng(kSeed);
        Inputs in;
        in.random = MakeRandomReals(rng);
        in.everyday = MakeEverydayReals(rng);
        in.ints = MakeInts(rng);
        in.realText = MakeRealTexts(in.random.bits);
        in.uniform = MakeDecimalInts(rng, false);
        in.small = MakeDecimalInts(rng, true);
        return in;
    }();
    return inputs;
}

// A reader that refused its inputs would be timed on its refusal path, ours or a peer's.
// The integer values are known by construction, so those are checked too.
bool InputsAreSound(const Inputs &in) {
    int failures = 0;
    auto fail = [&failures](const char *what, std::string_view text) {
        if (failures++ < 10)
            std::fprintf(stderr, "bench input check: %s: \"%.*s\"\n", what,
                         static_cast<int>(text.size()), text.data());
    };
    for (const TextSet *set : {&in.random.texts, &in.everyday.texts, &in.realText}) {
        for (std::string_view t : set->Views()) {
            if (!numtext::ReadReal(t, numtext::kWindowFormat))
                fail("ReadReal refuses", t);
            double d = 0;
            auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (ec != std::errc{} || ptr != t.data() + t.size())
                fail("from_chars refuses", t);
            if (!numtext::ReadPattern(t).Accepted())
                fail("ReadPattern refuses", t);
        }
    }
    const auto &decimal = in.ints.decimal.Views();
    for (std::size_t i = 0; i < decimal.size(); ++i)
        if (numtext::ReadInt64(decimal[i]) != in.ints.decimalValues[i])
            fail("ReadInt64 misreads", decimal[i]);
    for (const DecimalInts *set : {&in.uniform, &in.small}) {
        const auto &texts = set->texts.Views();
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (numtext::ReadInt64(texts[i]) != set->values[i])
                fail("ReadInt64 misreads", texts[i]);
    }
    const auto &hex = in.ints.hex.Views();
    for (std::size_t i = 0; i < hex.size(); ++i)
        if (numtext::ReadInt64(hex[i]) != static_cast<std::int64_t>(in.ints.hexValues[i]) ||
            numtext::ReadPattern(hex[i]).pattern != in.ints.hexValues[i])
            fail("ReadInt64 or ReadPattern misreads", hex[i]);
    if (failures > 0)
        std::fprintf(stderr, "bench input check: %d failures\n", failures);
    return failures == 0;
}

// ---- Writing a binary64 ----

void BM_RealText(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[numtext::kRealTextMax];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::RealText(bits[i], numtext::kWindowFormat, buf));
        KeepBuffer(buf);
    });
}

void BM_RealTextString(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    ForEachInput(state, [&](std::size_t i) {
        std::string s = numtext::RealText(bits[i], numtext::kWindowFormat);
        benchmark::DoNotOptimize(s.data());
    });
}

void BM_ToCharsG15(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[32];
    ForEachInput(state, [&](std::size_t i) {
        auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<double>(bits[i]),
                               std::chars_format::general, 15);
        benchmark::DoNotOptimize(r.ptr);
        KeepBuffer(buf);
    });
}

void BM_SnprintfG15(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[32];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(
            std::snprintf(buf, sizeof buf, "%.15G", std::bit_cast<double>(bits[i])));
        KeepBuffer(buf);
    });
}

// ---- Reading a binary64 ----

void BM_ReadReal(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::ReadReal(texts[i], numtext::kWindowFormat));
    });
}

void BM_ReadRealFallback(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(
            numtext::ReadReal(texts[i], 0xFFF8000000000000, numtext::kWindowFormat));
    });
}

void BM_FromChars(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        std::string_view t = texts[i];
        double d = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), d);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(r);
    });
}

void BM_Strtod(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        char *end;
        benchmark::DoNotOptimize(std::strtod(texts[i].data(), &end));
        benchmark::DoNotOptimize(end);
    });
}

// ---- Reading an integer ----

void BM_ReadInt64(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state,
                 [&](std::size_t i) { benchmark::DoNotOptimize(numtext::ReadInt64(texts[i])); });
}

void BM_ReadInt64Fallback(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::ReadInt64(texts[i], INT64_MIN));
    });
}

void BM_FromCharsInt64(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        std::string_view t = texts[i];
        std::int64_t v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(r);
    });
}

void BM_Strtoll(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        char *end;
        benchmark::DoNotOptimize(std::strtoll(texts[i].data(), &end, 10));
        benchmark::DoNotOptimize(end);
    });
}

// quadra-cli --auto and the window's paste: the form is found before it is read.
void BM_ReadPattern(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state,
                 [&](std::size_t i) { benchmark::DoNotOptimize(numtext::ReadPattern(texts[i])); });
}

// The peer gets the digits after the "$": it has no notion of a prefix.
void BM_FromCharsUint64Hex(benchmark::State &state, const std::vector<std::string_view> &texts) {
    ForEachInput(state, [&](std::size_t i) {
        std::string_view t = texts[i];
        std::uint64_t v = 0;
        auto r = std::from_chars(t.data() + 1, t.data() + t.size(), v, 16);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(r);
    });
}

// ---- Writing an integer ----

void BM_Int64Text(benchmark::State &state, const std::vector<std::int64_t> &values) {
    char buf[numtext::kInt64TextMax];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::Int64Text(values[i], buf));
        KeepBuffer(buf);
    });
}

void BM_Int64TextString(benchmark::State &state, const std::vector<std::int64_t> &values) {
    ForEachInput(state, [&](std::size_t i) {
        std::string s = numtext::Int64Text(values[i]);
        benchmark::DoNotOptimize(s.data());
    });
}

void BM_ToCharsInt64(benchmark::State &state, const std::vector<std::int64_t> &values) {
    char buf[numtext::kInt64TextMax];
    ForEachInput(state, [&](std::size_t i) {
        auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
        benchmark::DoNotOptimize(r.ptr);
        KeepBuffer(buf);
    });
}

void RegisterAll(const Inputs &in) {
    for (auto [set, reals] :
         {std::pair{"random", &in.random}, std::pair{"everyday", &in.everyday}}) {
        Register("BM_RealText", set, BM_RealText, reals->bits);
        Register("BM_RealTextString", set, BM_RealTextString, reals->bits);
        Register("BM_ToCharsG15", set, BM_ToCharsG15, reals->bits);
        Register("BM_SnprintfG15", set, BM_SnprintfG15, reals->bits);
        peers::RegisterRealWriters(set, reals->bits);
    }
    for (auto [set, reals] :
         {std::pair{"random", &in.random}, std::pair{"everyday", &in.everyday}}) {
        Register("BM_ReadReal", set, BM_ReadReal, reals->texts.Views());
        Register("BM_ReadRealFallback", set, BM_ReadRealFallback, reals->texts.Views());
        Register("BM_ReadPattern", set, BM_ReadPattern, reals->texts.Views());
        Register("BM_FromChars", set, BM_FromChars, reals->texts.Views());
        Register("BM_Strtod", set, BM_Strtod, reals->texts.Views());
        peers::RegisterRealReaders(set, reals->texts.Views());
    }
    Register("BM_ReadReal", "realtext", BM_ReadReal, in.realText.Views());
    Register("BM_FromChars", "realtext", BM_FromChars, in.realText.Views());
    Register("BM_Strtod", "realtext", BM_Strtod, in.realText.Views());
    peers::RegisterRealReaders("realtext", in.realText.Views());
    Register("BM_ReadInt64", "decimal", BM_ReadInt64, in.ints.decimal.Views());
    Register("BM_ReadInt64Fallback", "decimal", BM_ReadInt64Fallback, in.ints.decimal.Views());
    Register("BM_FromCharsInt64", "decimal", BM_FromCharsInt64, in.ints.decimal.Views());
    Register("BM_Strtoll", "decimal", BM_Strtoll, in.ints.decimal.Views());
    Register("BM_ReadInt64", "hex", BM_ReadInt64, in.ints.hex.Views());
    Register("BM_ReadInt64Fallback", "hex", BM_ReadInt64Fallback, in.ints.hex.Views());
    Register("BM_FromCharsUint64Hex", "hex", BM_FromCharsUint64Hex, in.ints.hex.Views());
    Register("BM_ReadPattern", "hex", BM_ReadPattern, in.ints.hex.Views());

    Register("BM_Int64Text", "mixed", BM_Int64Text, in.ints.values);
    Register("BM_Int64TextString", "mixed", BM_Int64TextString, in.ints.values);
    Register("BM_ToCharsInt64", "mixed", BM_ToCharsInt64, in.ints.values);
    peers::RegisterIntWriters("mixed", in.ints.values);

    for (auto [set, ints] : {std::pair{"uniform", &in.uniform}, std::pair{"small", &in.small}}) {
        Register("BM_ReadInt64", set, BM_ReadInt64, ints->texts.Views());
        Register("BM_FromCharsInt64", set, BM_FromCharsInt64, ints->texts.Views());
        Register("BM_Strtoll", set, BM_Strtoll, ints->texts.Views());
        Register("BM_Int64Text", set, BM_Int64Text, ints->values);
        Register("BM_ToCharsInt64", set, BM_ToCharsInt64, ints->values);
        peers::RegisterIntWriters(set, ints->values);
    }
}

// ---- Further readings of a pattern ----

// snprintf("%.*f") with the fewest places that still give every digit: m x 2^q with m's
// factors of two taken into q has -q places when q < 0.
int ExactPlaces(std::uint64_t bits) {
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & 0xFFFFFFFFFFFFF;
    if (field != 0)
        m |= std::uint64_t{1} << 52;
    int q = (field != 0 ? field : 1) - 1075;
    if (m == 0)
        return 0;
    q += std::countr_zero(m);
    return q < 0 ? -q : 0;
}

void BM_ExactText(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[numtext::kExactTextMax];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::ExactText(bits[i], buf));
        KeepBuffer(buf);
    });
}

void BM_SnprintfExact(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    std::vector<int> places;
    for (const std::uint64_t b : bits)
        places.push_back(ExactPlaces(b));
    char buf[numtext::kExactTextMax + 1];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(
            std::snprintf(buf, sizeof buf, "%.*f", places[i], std::bit_cast<double>(bits[i])));
        KeepBuffer(buf);
    });
}

void BM_HexFloatText(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[numtext::kHexFloatTextMax];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::HexFloatText(bits[i], buf));
        KeepBuffer(buf);
    });
}

void BM_SnprintfA(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[32];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(
            std::snprintf(buf, sizeof buf, "%a", std::bit_cast<double>(bits[i])));
        KeepBuffer(buf);
    });
}

void BM_RoundTripText(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[numtext::kRoundTripTextMax];
    ForEachInput(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(numtext::RoundTripText(bits[i], buf));
        KeepBuffer(buf);
    });
}

void BM_ToCharsShortest(benchmark::State &state, const std::vector<std::uint64_t> &bits) {
    char buf[32];
    ForEachInput(state, [&](std::size_t i) {
        auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<double>(bits[i]));
        benchmark::DoNotOptimize(r.ptr);
        KeepBuffer(buf);
    });
}

void RegisterReadings(const Inputs &in) {
    Register("BM_ExactText", "random", BM_ExactText, in.random.bits);
    Register("BM_SnprintfExact", "random", BM_SnprintfExact, in.random.bits);
    Register("BM_HexFloatText", "random", BM_HexFloatText, in.random.bits);
    Register("BM_SnprintfA", "random", BM_SnprintfA, in.random.bits);
    Register("BM_RoundTripText", "random", BM_RoundTripText, in.random.bits);
    Register("BM_ToCharsShortest", "random", BM_ToCharsShortest, in.random.bits);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Inputs &inputs = GetInputs();
    if (!InputsAreSound(inputs))
        return 1;
    RegisterAll(inputs);
    RegisterReadings(inputs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
