// The further readings of a pattern: each on named patterns, then each against an exact
// reference over random patterns.
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"

#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <string>

namespace {

using exact_decimal::Exact;
using exact_decimal::ExactOf;
using exact_decimal::Expansion;
using exact_decimal::Parse;
using exact_decimal::Trimmed;
using numtext::Binary64;

const numtext::NumberFormat kWindow{}; // the double entry's "." and " "

struct Case {
    const char *name;
    std::uint64_t bits;
    const char *unsigned_text, *octal, *hexfloat, *shortest;
    const char *roundtrip; // nullptr: none
    const char *exact;     // nullptr: too long for the table, checked against the reference
};

// Integer readings from the bits by hand; the double texts from the values' known decimal
// forms, and from reading by hand which texts the entry turns into the bits.
const Case kCases[] = {
    {"zero", 0x0000000000000000, "0", "0", "0x0p+0", "0", "0", "0"},
    {"negative zero", 0x8000000000000000, "9223372036854775808", "1000000000000000000000",
     "-0x0p+0", "-0", "-0", "-0"},
    {"one", 0x3FF0000000000000, "4607182418800017408", "377600000000000000000", "0x1p+0", "1", "1",
     "1"},
    {"minus one and a half", 0xBFF8000000000000, "13832806255468478464", "1377700000000000000000",
     "-0x1.8p+0", "-1.5", "-1.5", "-1.5"},
    {"2^-1", 0x3FE0000000000000, "4602678819172646912", "377400000000000000000", "0x1p-1", "0.5",
     "0.5", "0.5"},
    // to_chars writes the exact integer; the round-trip digits are padded with zeros, and
    // 9223372036854776000 is 192 above 2^63, within half the spacing of 2048.
    {"2^63", 0x43E0000000000000, "4890909195324358656", "417400000000000000000", "0x1p+63",
     "9223372036854775808", "9223372036854776000", "9223372036854775808"},
    {"smallest subnormal", 0x0000000000000001, "1", "1", "0x0.0000000000001p-1022", "5e-324",
     "5e-324", nullptr},
    {"largest subnormal", 0x000FFFFFFFFFFFFF, "4503599627370495", "177777777777777777",
     "0x0.fffffffffffffp-1022", "2.225073858507201e-308", nullptr, nullptr},
    {"smallest normal", 0x0010000000000000, "4503599627370496", "200000000000000000", "0x1p-1022",
     "2.2250738585072014e-308", nullptr, nullptr},
    // Sixteen digits, 1.797693134862316e+308, lie past the midpoint towards 2^1024.
    {"largest finite", 0x7FEFFFFFFFFFFFFF, "9218868437227405311", "777577777777777777777",
     "0x1.fffffffffffffp+1023", "1.7976931348623157e+308", "1.7976931348623157e+308", nullptr},
    {"nearest to 0.1", 0x3FB999999999999A, "4591870180066957722", "376714631463146314632",
     "0x1.999999999999ap-4", "0.1", "0.1",
     "0.1000000000000000055511151231257827021181583404541015625"},
    // "0.3" reads as 0x3FD3333333333333.
    {"above 0.3", 0x3FD3333333333334, "4599075939470750516", "377231463146314631464",
     "0x1.3333333333334p-2", "0.30000000000000004", "0.30000000000000004",
     "0.3000000000000000444089209850062616169452667236328125"},
    {"2^53 + 2", 0x4340000000000001, "4845873199050653697", "415000000000000000001",
     "0x1.0000000000001p+53", "9007199254740994", "9007199254740994", "9007199254740994"},
    // One digit suffices; 24 positional characters against 5.
    {"nearest to 10^23", 0x44B52D02C7E14AF6, "4950912855330343670", "422651320130770245366",
     "0x1.52d02c7e14af6p+76", "1e+23", "1e+23", "99999999999999991611392"},
    {"shortest misread by the entry", 0x000A68ED1C9EB115, "2930117363806485", "123216643447530425",
     "0x0.a68ed1c9eb115p-1022", "1.447670327739702e-308", "1.4476703277397018e-308", nullptr},
    {"entry needs a digit fewer", 0x0F998C703E2904AA, "1124083995712750762", "76314307007612202252",
     "0x1.98c703e2904aap-774", "1.6070532632871951e-233", "1.607053263287195e-233", nullptr},
    {"integer padded with zeros", 0x43B30F66110E2CB6, "4878259752419601590",
     "416630366302103426266", "0x1.30f66110e2cb6p+60", "1373428634809579008", "1373428634809579000",
     "1373428634809579008"},
    {"plus infinity", 0x7FF0000000000000, "9218868437227405312", "777600000000000000000", "+Inf",
     "+Inf", "+Inf", "+Inf"},
    {"minus infinity", 0xFFF0000000000000, "18442240474082181120", "1777600000000000000000", "-Inf",
     "-Inf", "-Inf", "-Inf"},
    {"quiet not-a-number", 0x7FF8000000000000, "9221120237041090560", "777700000000000000000",
     "Nan", "Nan", nullptr, "Nan"},
    {"the entry's not-a-number", 0xFFF8000000000000, "18444492273895866368",
     "1777700000000000000000", "Nan", "Nan", nullptr, "Nan"},
    {"signalling, payload 1", 0x7FF0000000000001, "9218868437227405313", "777600000000000000001",
     "Nan", "Nan", nullptr, "Nan"},
    {"all bits set", 0xFFFFFFFFFFFFFFFF, "18446744073709551615", "1777777777777777777777", "Nan",
     "Nan", nullptr, "Nan"},
};

TEST(Readings, NamedPatterns) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numtext::UnsignedText(c.bits), c.unsigned_text);
        EXPECT_EQ(numtext::OctalText(c.bits), c.octal);
        EXPECT_EQ(numtext::HexFloatText(c.bits), c.hexfloat);
        EXPECT_EQ(numtext::ShortestText(c.bits), c.shortest);
        if (c.roundtrip) {
            EXPECT_EQ(numtext::RoundTripText(c.bits), std::optional<std::string>(c.roundtrip));
        } else if (!Binary64::IsFinite(c.bits)) {
            EXPECT_EQ(numtext::RoundTripText(c.bits), std::nullopt);
        }
        if (c.exact) {
            EXPECT_EQ(numtext::ExactText(c.bits), c.exact);
        }
    }
}

TEST(Readings, SmallestSubnormalHasEveryPlace) {
    const std::string exact = numtext::ExactText(0x0000000000000001);
    ASSERT_EQ(exact.size(), 2u + 1074u);
    EXPECT_EQ(exact.substr(0, 2 + 323 + 16), "0." + std::string(323, '0') + "4940656458412465");
    EXPECT_EQ(exact.back(), '5');
    const std::string negative = numtext::ExactText(0x8000000000000001);
    EXPECT_EQ(negative, "-" + exact);
    EXPECT_EQ(negative.size(), numtext::kExactTextMax);
}

// ---- References, from the exact expansion ----

// Every digit, positional.
std::string Positional(bool negative, const Expansion &exact) {
    const Expansion e = Trimmed(exact);
    const int n = static_cast<int>(e.digits.size());
    std::string text = negative ? "-" : "";
    if (e.k >= n - 1)
        return text + e.digits + std::string(static_cast<std::size_t>(e.k - n + 1), '0');
    if (e.k >= 0)
        return text + e.digits.substr(0, static_cast<std::size_t>(e.k + 1)) + "." +
               e.digits.substr(static_cast<std::size_t>(e.k + 1));
    return text + "0." + std::string(static_cast<std::size_t>(-e.k - 1), '0') + e.digits;
}

// e rounded to n significant digits, ties to even, trailing zeros dropped.
Expansion RoundTo(const Expansion &e, std::size_t n) {
    std::string d = e.digits;
    d.resize(std::max(d.size(), n + 1), '0');
    const bool beyond = d.find_first_not_of('0', n + 1) != std::string::npos;
    std::string head = d.substr(0, n);
    int k = e.k;
    const char next = d[n];
    if (next > '5' || (next == '5' && (beyond || (head.back() - '0') % 2 == 1))) {
        std::size_t i = n;
        while (i > 0 && head[i - 1] == '9')
            head[--i] = '0';
        if (i == 0) {
            head = "1";
            ++k;
        } else {
            ++head[i - 1];
        }
    }
    return Trimmed({head, k});
}

// Positional or with an exponent ("e+05", "e-308"), whichever is shorter, positional on a
// tie; a positional integer is padded with zeros.
std::string Layout(bool negative, const Expansion &exact) {
    const Expansion e = Trimmed(exact);
    const int n = static_cast<int>(e.digits.size());
    std::string exponent = std::to_string(std::abs(e.k));
    if (exponent.size() < 2)
        exponent.insert(0, "0");
    std::string scientific = negative ? "-" : "";
    scientific += e.digits.substr(0, 1);
    if (n > 1)
        scientific += "." + e.digits.substr(1);
    scientific += (e.k < 0 ? "e-" : "e+") + exponent;
    const std::string positional = Positional(negative, e);
    return positional.size() <= scientific.size() ? positional : scientific;
}

std::optional<std::string> ReferenceRoundTrip(std::uint64_t bits) {
    const bool negative = Binary64::Sign(bits);
    if (Binary64::IsNan(bits))
        return std::nullopt;
    if (!Binary64::IsFinite(bits))
        return negative ? "-Inf" : "+Inf";
    if ((bits << 1) == 0)
        return negative ? "-0" : "0";
    const Expansion exact = Exact(bits);
    for (std::size_t n = 1; n <= 17; ++n) {
        const std::string text = Layout(negative, RoundTo(exact, n));
        if (numtext::ReadReal(text, Binary64::kDefaultNan, kWindow) == bits)
            return text;
    }
    return std::nullopt;
}

// -1, 0 or 1 as a < b, a = b, a > b, for positive expansions.
int Compare(const Expansion &a, const Expansion &b) {
    if (a.k != b.k)
        return a.k < b.k ? -1 : 1;
    const std::size_t length = std::max(a.digits.size(), b.digits.size());
    std::string x = a.digits, y = b.digits;
    x.resize(length, '0');
    y.resize(length, '0');
    return x < y ? -1 : x > y ? 1 : 0;
}

// The decimals that a correctly rounding reader reads as the binary64 m x 2^q: those between
// the midpoints to its neighbours, both included when m is even (ties go to the even one).
struct RoundingInterval {
    Expansion low, high;
    bool closed;

    bool Holds(const Expansion &d) const {
        const int below = Compare(low, d), above = Compare(d, high);
        return closed ? below <= 0 && above <= 0 : below < 0 && above < 0;
    }
};

RoundingInterval IntervalOf(std::uint64_t bits) {
    const std::uint32_t field = Binary64::Exponent(bits);
    const std::uint64_t m = Binary64::Fraction(bits) | (field != 0 ? std::uint64_t{1} << 52 : 0);
    const int q = (field != 0 ? static_cast<int>(field) : 1) - 1075;
    // Above a power of two the spacing below is half the spacing above.
    const bool narrow_below = Binary64::Fraction(bits) == 0 && field > 1;
    return {narrow_below ? ExactOf(4 * m - 1, q - 2) : ExactOf(2 * m - 1, q - 1),
            ExactOf(2 * m + 1, q - 1), m % 2 == 0};
}

// The n-digit truncation of e and the n-digit decimal one unit above it.
std::pair<Expansion, Expansion> Bracket(const Expansion &e, std::size_t n) {
    std::string head = e.digits.substr(0, n);
    head.resize(n, '0');
    Expansion below{head, e.k};
    std::size_t i = n;
    while (i > 0 && head[i - 1] == '9')
        head[--i] = '0';
    Expansion above = i == 0 ? Expansion{"1", e.k + 1} : Expansion{head, e.k};
    if (i > 0)
        ++above.digits[i - 1];
    return {Trimmed(below), Trimmed(above)};
}

// Random patterns of every kind: any bits; few fraction bits, so that short expansions and
// exact ties at some digit turn up; subnormals of every length; and the edges of the range.
std::uint64_t RandomPattern(std::mt19937_64 &rng) {
    std::uint64_t bits = rng();
    switch (rng() % 4) {
    case 0:
        break;
    case 1:
        bits &= ~std::uint64_t{0} << (rng() % 53);
        break;
    case 2:
        bits &= Binary64::kSignMask | (Binary64::kFractionMask >> (rng() % 52));
        break;
    case 3: {
        const std::uint64_t fields[] = {0, 1, 2, 0x3FF, 0x433, 0x434, 0x7FE};
        bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | fields[rng() % 7] << 52;
        break;
    }
    }
    return bits;
}

// ---- Properties over random patterns ----

TEST(Readings, IntegerReadingsGiveThePatternBack) {
    std::mt19937_64 rng(90001);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = i < 64 ? std::uint64_t{1} << i : rng() >> (rng() % 64);
        const std::string octal = numtext::OctalText(bits);
        ASSERT_EQ(numtext::ReadInt64("&" + octal), static_cast<std::int64_t>(bits)) << octal;
        ASSERT_TRUE(octal == "0" || octal[0] != '0') << octal;
        if (bits != 0) { // the reference writes zero as no digits
            ASSERT_EQ(numtext::UnsignedText(bits), test_support::BigNatural(bits).Decimal());
        }
    }
    EXPECT_EQ(numtext::UnsignedText(0), "0");
}

TEST(Readings, ExactIsEveryDigitOfTheValue) {
    std::mt19937_64 rng(90002);
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t bits = RandomPattern(rng);
        if (!Binary64::IsFinite(bits) || (bits << 1) == 0)
            continue;
        const std::string text = numtext::ExactText(bits);
        ASSERT_EQ(text, Positional(Binary64::Sign(bits), Exact(bits))) << std::hex << bits;
        ASSERT_LE(text.size(), numtext::kExactTextMax);
    }
}

TEST(Readings, HexFloatReadsBackAndHasTheCForm) {
    const std::regex form("-?0x(1(\\.[0-9a-f]*[1-9a-f])?p[+-](0|[1-9][0-9]*)"
                          "|0(\\.[0-9a-f]*[1-9a-f]p-1022|p\\+0))");
    std::mt19937_64 rng(90003);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = RandomPattern(rng);
        if (!Binary64::IsFinite(bits))
            continue;
        const std::string text = numtext::HexFloatText(bits);
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        ASSERT_EQ(text[text[0] == '-' ? 3 : 2] == '1', Binary64::Exponent(bits) != 0) << text;
        ASSERT_LE(text.size(), numtext::kHexFloatTextMax);
        const double read = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), bits) << text;
    }
}

TEST(Readings, RoundTripIsTheFirstRoundingTheEntryReadsBack) {
    std::mt19937_64 rng(90004);
    int differs_from_shortest = 0;
    for (int i = 0; i < 15000; ++i) {
        const std::uint64_t bits = RandomPattern(rng);
        const auto expected = ReferenceRoundTrip(bits);
        const auto text = numtext::RoundTripText(bits);
        ASSERT_EQ(text, expected) << std::hex << bits;
        if (text) {
            ASSERT_LE(text->size(), numtext::kRoundTripTextMax);
            differs_from_shortest += *text != numtext::ShortestText(bits);
        }
    }
    // Padded integers and the entry's own misreadings make some differ; the patterns must
    // reach them.
    EXPECT_GT(differs_from_shortest, 0);
}

// Where its own leading digits cannot tell the way, RoundTripText rounds with
// std::to_chars(scientific, n - 1), taking it to round the exact value to nearest with ties
// to even. Values with few fraction bits have short expansions, so exact ties turn up.
TEST(Readings, ToCharsScientificRoundsTheExactValueTiesToEven) {
    std::mt19937_64 rng(90006);
    int ties = 0;
    for (int i = 0; i < 10000; ++i) {
        std::uint64_t bits = RandomPattern(rng) & ~Binary64::kSignMask;
        if (i % 2 == 0) // 1 to 16 significant bits and a modest exponent
            bits = (std::uint64_t{0x3F0 + rng() % 0x30} << 52) |
                   (Binary64::kFractionMask & (~std::uint64_t{0} << (37 + rng() % 16)) & rng());
        if (!Binary64::IsFinite(bits) || bits == 0)
            continue;
        const Expansion exact = Exact(bits);
        for (std::size_t n = 1; n <= 17; ++n) {
            char text[40];
            const char *end = std::to_chars(text, text + sizeof text, std::bit_cast<double>(bits),
                                            std::chars_format::scientific, static_cast<int>(n) - 1)
                                  .ptr;
            const Expansion got = Parse(std::string(static_cast<const char *>(text), end));
            const Expansion rounded = RoundTo(exact, n);
            ASSERT_EQ(got.digits, rounded.digits) << std::hex << bits;
            ASSERT_EQ(got.k, rounded.k) << std::hex << bits;
            ties += exact.digits.size() == n + 1 && exact.digits.back() == '5';
        }
    }
    EXPECT_GT(ties, 10);
}

// The shortest text holds the fewest significant digits that a correctly rounding reader
// reads back to the bits, the nearest such decimal to the value, laid out like the
// round-trip text; a positional integer, which std::to_chars writes with the exact digits
// instead of padding, is checked for its length.
TEST(Readings, ShortestIsTheFewestDigitsThatReadBack) {
    std::mt19937_64 rng(90005);
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t bits = RandomPattern(rng);
        if (!Binary64::IsFinite(bits) || (bits << 1) == 0)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        const bool negative = Binary64::Sign(bits);
        const std::string text = numtext::ShortestText(bits);
        ASSERT_LE(text.size(), numtext::kShortestTextMax);
        ASSERT_EQ(text[0] == '-', negative) << text;
        const Expansion got = Parse(text);
        const RoundingInterval interval = IntervalOf(bits);
        ASSERT_TRUE(interval.Holds(got)) << text;

        const Expansion exact = Exact(bits);
        std::size_t n = 1;
        std::optional<Expansion> nearest;
        for (;; ++n) {
            const auto [below, above] = Bracket(exact, n);
            const Expansion rounded = RoundTo(exact, n);
            if (interval.Holds(rounded))
                nearest = rounded;
            else if (interval.Holds(below))
                nearest = below;
            else if (interval.Holds(above))
                nearest = above;
            if (nearest)
                break;
        }
        const bool integer = text.find_first_of(".e") == std::string::npos;
        if (integer) {
            ASSERT_EQ(Layout(negative, *nearest).size(), text.size()) << text;
            ASSERT_EQ(Layout(negative, *nearest).find_first_of(".e"), std::string::npos);
        } else {
            ASSERT_EQ(got.digits.size(), n) << text;
            ASSERT_EQ(text, Layout(negative, *nearest));
        }
    }
}

} // namespace
