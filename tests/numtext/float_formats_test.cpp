#include "exact_decimal.h"
#include "numtext/float_formats.h"
#include "numtext/readings.h"
#include "support/big_natural.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using numtext::FloatClass;
using numtext::FloatFormat;
using numtext::LayoutOf;
using numtext::ReadFloat;
using numtext::ShortestFloatText;

// Optimised builds take the full counts; the sanitizer build, ten times slower, fewer.
#ifdef NDEBUG
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// Every format, and those of 16 bits or fewer, whose patterns are all checked one by one.
std::vector<FloatFormat> Formats(int widest) {
    std::vector<FloatFormat> formats;
    for (const numtext::FloatFormatRow &row : numtext::kFloatFormats)
        if (row.layout.Width() <= widest)
            formats.push_back(row.format);
    return formats;
}
const std::vector<FloatFormat> kAll = Formats(64);
const std::vector<FloatFormat> kNarrow = Formats(16);

std::string_view Name(FloatFormat f) {
    return numtext::FloatFormatKey(f);
}

bool IsNan(FloatFormat f, std::uint64_t bits) {
    return numtext::FieldsOf(f, bits).kind == FloatClass::Nan;
}

// The exact decimal text of m x 2^q, from the tests' own big numbers, as "digits" "e" k with
// the point after the first digit.
std::string ExactScientific(std::uint64_t m, int q) {
    std::string digits = test_support::ExactDigits(m, q);
    const int k = static_cast<int>(digits.size()) - 1 + std::min(q, 0);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(k);
}

// A positive finite pattern as m x 2^q.
struct Scaled {
    std::uint64_t m;
    int q;
};
Scaled ScaledOf(FloatFormat f, std::uint64_t magnitude) {
    const auto l = LayoutOf(f);
    const int field = static_cast<int>(magnitude >> l.fractionBits);
    return {(magnitude & l.FractionMask()) | (field != 0 ? l.FractionMask() + 1 : 0),
            std::max(field, 1) - l.Bias() - l.fractionBits};
}

// The texts just below, at and just above the halfway point between a magnitude and the next
// one up read to the lower, the even one, and the upper: the halfway point's exact digits,
// with the last lowered and 9s appended, or a 1 appended.
void ExpectHalfwayRounding(FloatFormat f, std::uint64_t lower) {
    const auto l = LayoutOf(f);
    const Scaled s = ScaledOf(f, lower);
    std::string half = ExactScientific(2 * s.m + 1, s.q - 1);
    const std::size_t e = half.find('e');
    std::string mantissa = half.substr(0, e), exponent = half.substr(e);
    std::string above = mantissa + "000000000000000000000001" + exponent;
    std::string below = mantissa;
    below[below.find_last_of("123456789")] -= 1; // the last digit is 5
    below += "99999999999999999999" + exponent;
    const std::uint64_t overflow = l.OverflowMagnitude();
    const std::uint64_t upper = std::min(lower + 1, overflow);
    const std::uint64_t even = (lower & 1) == 0 ? lower : upper;
    EXPECT_EQ(ReadFloat(f, below), lower) << Name(f) << ' ' << below;
    EXPECT_EQ(ReadFloat(f, half), even) << Name(f) << ' ' << half;
    EXPECT_EQ(ReadFloat(f, above), upper) << Name(f) << ' ' << above;
    EXPECT_EQ(ReadFloat(f, "-" + half), even | l.SignMask()) << Name(f) << " -" << half;
}

// A decimal: significant digits without trailing zeros, and the exponent of the first.
using Decimal = exact_decimal::Expansion;
using exact_decimal::Trimmed;

// The first n digits of d, and the n-digit decimal one unit above them.
Decimal Truncated(const Decimal &d, std::size_t n) {
    std::string head = d.digits.substr(0, n);
    head.resize(n, '0');
    return Trimmed({head, d.k});
}
Decimal NextUp(const Decimal &d, std::size_t n) {
    std::string head = d.digits.substr(0, n);
    head.resize(n, '0');
    std::size_t i = n;
    while (i > 0 && head[i - 1] == '9')
        head[--i] = '0';
    if (i == 0)
        return {"1", d.k + 1};
    ++head[i - 1];
    return Trimmed({head, d.k});
}

std::string TextOf(const Decimal &d) {
    return d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.k);
}

// The shortest digits by their definition, over exact digits and the reader: the fewest
// that read back, the nearer of the two candidates around the value (ties to the even one).
Decimal ExpectedShortest(FloatFormat f, std::uint64_t magnitude) {
    const Scaled s = ScaledOf(f, magnitude);
    const Decimal exact = Trimmed(exact_decimal::ExactOf(s.m, s.q));
    for (std::size_t n = 1;; ++n) {
        const Decimal lower = Truncated(exact, n), upper = NextUp(exact, n);
        if (n >= exact.digits.size())
            return exact;
        const std::string rest = exact.digits.substr(n);
        const bool last_odd = (exact.digits[n - 1] - '0') % 2 != 0;
        const bool upper_nearer =
            rest[0] > '5' || (rest[0] == '5' && (rest.size() > 1 || last_odd));
        const Decimal &nearer = upper_nearer ? upper : lower;
        const Decimal &farther = upper_nearer ? lower : upper;
        if (ReadFloat(f, TextOf(nearer)) == magnitude)
            return nearer;
        if (ReadFloat(f, TextOf(farther)) == magnitude)
            return farther;
    }
}

// A positive pattern's shortest text against the definition; a positional integer is the
// exact value itself.
void ExpectShortest(FloatFormat f, std::uint64_t magnitude, const std::string &text) {
    if (text.find_first_of(".e") == std::string::npos) {
        const Scaled s = ScaledOf(f, magnitude);
        // The exact digits are those of m x 2^q, or of m x 5^-q, the value times 10^-q.
        const std::string padding(static_cast<std::size_t>(std::max(-s.q, 0)), '0');
        EXPECT_EQ(text + padding, test_support::ExactDigits(s.m, s.q))
            << Name(f) << ' ' << magnitude;
        return;
    }
    EXPECT_EQ(exact_decimal::Parse(text), ExpectedShortest(f, magnitude))
        << Name(f) << ' ' << magnitude << ' ' << text;
}

// Each key names its own format (no two rows share one), and only the keys name one.
TEST(FloatFormats, Keys) {
    for (const numtext::FloatFormatRow &row : numtext::kFloatFormats)
        EXPECT_EQ(numtext::FloatFormatOfKey(row.key), row.format) << row.key;
    for (const char *text : {"", "F32", "f32 ", "f8", "binary32", "i32"})
        EXPECT_EQ(numtext::FloatFormatOfKey(text), std::nullopt) << text;
}

TEST(FloatFormats, Fields) {
    struct Case {
        FloatFormat f;
        std::uint64_t bits;
        bool negative;
        std::uint32_t exponent;
        std::uint64_t fraction;
        FloatClass kind;
    };
    const Case cases[] = {
        {FloatFormat::f32, 0x3F800000, false, 127, 0, FloatClass::Normal},
        {FloatFormat::f32, 0x80000001, true, 0, 1, FloatClass::Subnormal},
        {FloatFormat::f32, 0xFF800000, true, 255, 0, FloatClass::Infinity},
        {FloatFormat::f32, 0x7FC00000, false, 255, 0x400000, FloatClass::Nan},
        {FloatFormat::f16, 0x8000, true, 0, 0, FloatClass::Zero},
        {FloatFormat::f16, 0x7BFF, false, 30, 0x3FF, FloatClass::Normal},
        {FloatFormat::bf16, 0x7F80, false, 255, 0, FloatClass::Infinity},
        {FloatFormat::e5m2, 0x7D, false, 31, 1, FloatClass::Nan},
        {FloatFormat::e5m2, 0xFC, true, 31, 0, FloatClass::Infinity},
        {FloatFormat::e4m3, 0x7E, false, 15, 6, FloatClass::Normal},
        {FloatFormat::e4m3, 0x78, false, 15, 0, FloatClass::Normal},
        {FloatFormat::e4m3, 0xFF, true, 15, 7, FloatClass::Nan},
        {FloatFormat::e4m3, 0x01, false, 0, 1, FloatClass::Subnormal},
        {FloatFormat::f64, 0xFFF0000000000000, true, 2047, 0, FloatClass::Infinity},
    };
    for (const Case &c : cases) {
        const auto fields = numtext::FieldsOf(c.f, c.bits);
        EXPECT_EQ(fields.negative, c.negative) << Name(c.f) << ' ' << c.bits;
        EXPECT_EQ(fields.exponent, c.exponent) << Name(c.f) << ' ' << c.bits;
        EXPECT_EQ(fields.fraction, c.fraction) << Name(c.f) << ' ' << c.bits;
        EXPECT_EQ(fields.kind, c.kind) << Name(c.f) << ' ' << c.bits;
    }
}

TEST(FloatFormats, ExactValue) {
    struct Case {
        FloatFormat f;
        std::uint64_t bits;
        const char *text;
    };
    const Case cases[] = {
        {FloatFormat::f32, 0x3DCCCCCD, "0.100000001490116119384765625"},
        {FloatFormat::f32, 0x00000001,
         "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613"
         "128026194187651577175706828388979108268586060148663818836212158203125"},
        {FloatFormat::f16, 0x7BFF, "65504"},
        {FloatFormat::f16, 0x0001, "0.000000059604644775390625"},
        {FloatFormat::bf16, 0xC049, "-3.140625"},
        {FloatFormat::e5m2, 0x7B, "57344"},
        {FloatFormat::e4m3, 0xFE, "-448"},
        {FloatFormat::e4m3, 0x01, "0.001953125"},
        {FloatFormat::e4m3, 0x7F, "Nan"},
        {FloatFormat::e5m2, 0xFC, "-Inf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numtext::ExactFloatText(c.f, c.bits), c.text) << Name(c.f) << ' ' << c.bits;
}

TEST(FloatFormats, ReadTable) {
    struct Case {
        FloatFormat f;
        const char *text;
        std::uint64_t bits;
    };
    const Case cases[] = {
        {FloatFormat::f32, "1", 0x3F800000},
        {FloatFormat::f32, "-0", 0x80000000},
        {FloatFormat::f32, "+.5e1", 0x40A00000},
        {FloatFormat::f32, "5.", 0x40A00000},
        {FloatFormat::f32, "0.1", 0x3DCCCCCD},
        {FloatFormat::f32, "1E-50", 0},
        {FloatFormat::f32, "-1e39", 0xFF800000},
        {FloatFormat::f32, "3.4028235e38", 0x7F7FFFFF},
        {FloatFormat::f32, "1e999999999999999999999", 0x7F800000},
        {FloatFormat::f32, "1e-999999999999999999999", 0},
        {FloatFormat::f32, "InFiNiTy", 0x7F800000},
        {FloatFormat::f32, "-inf", 0xFF800000},
        {FloatFormat::f32, "NaN", 0x7FC00000},
        {FloatFormat::f32, "-nan", 0xFFC00000},
        // Halfway between 16777216 and 16777218, leading zeros kept among the digits.
        {FloatFormat::f32, "0016777217", 0x4B800000},
        {FloatFormat::f32, "0016777217.0000001", 0x4B800001},
        {FloatFormat::f32, "-000.016777219e9", 0xCB800002},
        {FloatFormat::f64, "0.1", 0x3FB999999999999A},
        {FloatFormat::f64, "-nan", 0xFFF8000000000000},
        {FloatFormat::f64, "2.4703282292062327e-324", 0},
        {FloatFormat::f64, "2.4703282292062328e-324", 1},
        {FloatFormat::f64, "1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF},
        {FloatFormat::f64, "1.7976931348623159e308", 0x7FF0000000000000},
        {FloatFormat::f16, "65504", 0x7BFF},
        {FloatFormat::f16, "65519.99", 0x7BFF},
        {FloatFormat::f16, "65520", 0x7C00},
        {FloatFormat::f16, "nan", 0x7E00},
        {FloatFormat::f16, "2.98023223876953125e-8", 0},
        {FloatFormat::f16, "2.98023223876953126e-8", 1},
        {FloatFormat::bf16, "-inf", 0xFF80},
        {FloatFormat::bf16, "1.00390625", 0x3F80},
        {FloatFormat::e5m2, "61439", 0x7B},
        {FloatFormat::e5m2, "61440", 0x7C},
        {FloatFormat::e5m2, "-Infinity", 0xFC},
        {FloatFormat::e5m2, "nan", 0x7E},
        {FloatFormat::e4m3, "448", 0x7E},
        {FloatFormat::e4m3, "464", 0x7E},
        {FloatFormat::e4m3, "464.0000000000000000000000000000001", 0x7F},
        {FloatFormat::e4m3, "-1e10", 0xFF},
        {FloatFormat::e4m3, "inf", 0x7F},
        {FloatFormat::e4m3, "-nan", 0xFF},
        {FloatFormat::e4m3, "0.0009765625", 0},
        {FloatFormat::e4m3, "0.00097656251", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadFloat(c.f, c.text), c.bits) << Name(c.f) << ' ' << c.text;
}

TEST(FloatFormats, Refusals) {
    const char *texts[] = {"",     " 1",   "1 ",   "+",   "-",     ".",    "e5",  "1e",
                           "1e+",  "1e+x", "--1",  "+-1", "1.2.3", "0x10", "1,5", "infi",
                           "nanx", "in",   "1e5.", "1.e", "++inf", "1d",   "١"};
    for (const FloatFormat f : kAll)
        for (const char *text : texts)
            EXPECT_EQ(ReadFloat(f, text), std::nullopt) << Name(f) << " \"" << text << '"';
}

// Long texts are read exactly, whatever their length: a halfway point's digits followed by
// thousands of zeros is still a tie, and any nonzero digit that far makes it round up.
TEST(FloatFormats, LongTexts) {
    const std::string zeros(5000, '0');
    // 1 + 2^-24 lies halfway between 1 and the binary32 after it.
    EXPECT_EQ(ReadFloat(FloatFormat::f32, "1.000000059604644775390625" + zeros), 0x3F800000u);
    EXPECT_EQ(ReadFloat(FloatFormat::f32, "1.000000059604644775390625" + zeros + "1"), 0x3F800001u);
    EXPECT_EQ(ReadFloat(FloatFormat::f32, "0." + zeros + "1e5002"), 0x41200000u);
    EXPECT_EQ(ReadFloat(FloatFormat::f64, zeros + "1" + zeros + "e-5000"), 0x3FF0000000000000u);
    EXPECT_EQ(ReadFloat(FloatFormat::f64, "." + zeros + "1" + zeros + "e-5000"), 0u);
}

// Every finite pattern of the 8- and 16-bit formats: its shortest text reads back to it, and
// the halfway points around it round to even.
TEST(FloatFormats, EveryNarrowPattern) {
    for (const FloatFormat f : kNarrow) {
        const auto l = LayoutOf(f);
        for (std::uint64_t bits = 0; bits <= l.PatternMask(); ++bits) {
            const std::string text = ShortestFloatText(f, bits);
            if (IsNan(f, bits)) {
                EXPECT_EQ(text, "Nan");
                continue;
            }
            ASSERT_EQ(ReadFloat(f, text), bits) << Name(f) << ' ' << bits << ' ' << text;
            if ((bits & l.SignMask()) == 0 && bits < l.OverflowMagnitude())
                ExpectHalfwayRounding(f, bits);
            if ((bits & l.SignMask()) == 0 && bits != 0 && bits < l.OverflowMagnitude())
                ExpectShortest(f, bits, text);
        }
    }
}

// Binary32 against the standard library's shortest writer and reader.
TEST(FloatFormats, Binary32AgainstStandard) {
    std::mt19937_64 rng(3232);
    char expected[64];
    for (int i = 0; i < 100000 * kScale; ++i) {
        const auto bits = static_cast<std::uint32_t>(rng());
        const float value = std::bit_cast<float>(bits);
        const std::string text = ShortestFloatText(FloatFormat::f32, bits);
        if (value != value) {
            EXPECT_EQ(text, "Nan");
            continue;
        }
        const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
        std::string reference(expected, end);
        if (reference == "inf" || reference == "-inf")
            reference = reference[0] == '-' ? "-Inf" : "+Inf";
        ASSERT_EQ(text, reference) << std::hex << bits;

        // A text of random digits around the value reads as the standard reader reads it.
        std::string digits = std::to_string(rng() % 1000000000000000000u);
        const std::string random = digits.substr(0, 1) + "." + digits.substr(1) + "e" +
                                   std::to_string(static_cast<int>(rng() % 90) - 50);
        float read = 0;
        const auto [ptr, ec] = std::from_chars(random.data(), random.data() + random.size(), read);
        std::uint32_t reference_bits = std::bit_cast<std::uint32_t>(read);
        if (ec == std::errc::result_out_of_range) // the standard reader leaves the value
            reference_bits = random.find("e-") != std::string::npos ? 0 : 0x7F800000;
        ASSERT_EQ(ReadFloat(FloatFormat::f32, random), reference_bits) << random;
    }
}

// Binary32 values of few significant bits at every scale (integers, powers of two and their
// small multiples), whose value or neighbours can fall on the decimal grid exactly.
TEST(FloatFormats, Binary32FewBitsAgainstStandard) {
    char expected[64];
    for (std::uint32_t field = 1; field < 0xFF; ++field)
        for (std::uint32_t top = 0; top < 64; ++top) {
            const std::uint32_t bits = field << 23 | top << 17;
            const auto end =
                std::to_chars(expected, expected + sizeof expected, std::bit_cast<float>(bits)).ptr;
            ASSERT_EQ(ShortestFloatText(FloatFormat::f32, bits), std::string(expected, end))
                << std::hex << bits;
        }
}

// Halfway points of random binary32 and binary64 patterns, against the exact big numbers.
TEST(FloatFormats, RandomHalfwayPoints) {
    std::mt19937_64 rng(6464);
    for (int i = 0; i < 300 * kScale; ++i) {
        ExpectHalfwayRounding(FloatFormat::f32, rng() % 0x7F800000);
        ExpectHalfwayRounding(FloatFormat::f64, rng() % 0x7FF0000000000000);
    }
    // The edges: the smallest subnormals, the normal boundary and the largest finite values.
    for (const std::uint64_t bits : {0x0ull, 0x1ull, 0x7FFFFFull, 0x800000ull, 0x7F7FFFFFull})
        ExpectHalfwayRounding(FloatFormat::f32, bits);
    for (const std::uint64_t bits :
         {0x0ull, 0x1ull, 0xFFFFFFFFFFFFFull, 0x10000000000000ull, 0x7FEFFFFFFFFFFFFFull})
        ExpectHalfwayRounding(FloatFormat::f64, bits);
}

// Shortest texts of binary64 through the shared description read back.
TEST(FloatFormats, Binary64RoundTrip) {
    std::mt19937_64 rng(646464);
    for (int i = 0; i < 20000 * kScale; ++i) {
        const std::uint64_t bits = rng();
        if (IsNan(FloatFormat::f64, bits))
            continue;
        const std::string text = ShortestFloatText(FloatFormat::f64, bits);
        ASSERT_EQ(ReadFloat(FloatFormat::f64, text), bits) << text;
    }
}

} // namespace
