#include "numtext/internal/real_digits.h"

#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using exact_decimal::Exact;
using exact_decimal::Expansion;
using numtext::internal::RealDigits;

struct Digits15 {
    std::string digits; // fifteen characters '0' to '9'
    int k;

    friend bool operator==(const Digits15 &, const Digits15 &) = default;
    friend std::ostream &operator<<(std::ostream &os, const Digits15 &d) {
        return os << d.digits << " k=" << d.k;
    }
};

Digits15 DigitsOf(std::uint64_t bits) {
    const numtext::internal::DecimalDigits result = RealDigits(bits);
    std::string digits;
    for (std::uint8_t d : result.digits)
        digits += static_cast<char>('0' + d);
    return {digits, result.k};
}

struct Case {
    const char *name;
    std::uint64_t bits;
    const char *digits;
    int k;
};

constexpr Case kCases[] = {
    {"zero", 0x0000000000000000, "000000000000000", 0},
    {"negative zero", 0x8000000000000000, "000000000000000", 0},
    {"one, Q = 10^18", 0x3FF0000000000000, "100000000000000", 0},
    {"minus one", 0xBFF0000000000000, "100000000000000", 0},
    {"0.1, Q = 100000000000000005...", 0x3FB999999999999A, "100000000000000", -1},
    {"1/3", 0x3FD5555555555555, "333333333333333", -1},
    {"2/3", 0x3FE5555555555555, "666666666666667", -1},
    {"pi", 0x400921FB54442D18, "314159265358979", 0},
    {"largest below 4 carries", 0x400FFFFFFFFFFFFF, "400000000000000", 0},
    {"4, first unscaled", 0x4010000000000000, "400000000000000", 0},
    {"9.5", 0x4023000000000000, "950000000000000", 0},
    {"exact tie at 16th digit goes up", 0x430C6BF526340028, "100000000000001", 15},
    {"1000000000000015", 0x430C6BF526340078, "100000000000002", 15},
    {"second rounding carries", 0x430C6BF52633FFFF, "100000000000000", 15},
    {"16th to 18th digits 4 9 7 go up", 0x402400000000001C, "100000000000001", 1},
    {"16th and 17th digits 4 7 are cut", 0x402400000000001B, "100000000000000", 1},
    {"2^63, 19 integer digits", 0x43E0000000000000, "922337203685478", 18},
    {"largest unscaled, 20 integer digits", 0x43EFFFFFFFFFFFFF, "184467440737096", 19},
    {"2^64, first scaled down", 0x43F0000000000000, "184467440737096", 19},
    {"nearest to 10^23 carries", 0x44B52D02C7E14AF6, "100000000000000", 23},
    {"Q on a tie goes to even and carries", 0x29468C719AC3C6DD, "750086478939258", -110},
    {"Q ends in 494, nothing carries", 0x3DC42882BC65B248, "366676338161221", -11},
    {"smallest subnormal", 0x0000000000000001, "494065645841247", -324},
    {"largest subnormal", 0x000FFFFFFFFFFFFF, "222507385850720", -308},
    {"smallest normal", 0x0010000000000000, "222507385850720", -308},
    {"largest finite", 0x7FEFFFFFFFFFFFFF, "179769313486232", 308},
    {"nearest to 10^-300", 0x01A56E1FC2F8F359, "100000000000000", -300},
    {"nearest to 10^300", 0x7E37E43C8800759C, "100000000000000", 300},
};

TEST(RealDigits, EdgeCases) {
    for (const Case &c : kCases)
        EXPECT_EQ(DigitsOf(c.bits), (Digits15{c.digits, c.k}))
            << c.name << std::hex << " 0x" << c.bits;
}

// The documented outcome of rounding an expansion to 17 digits and then 15: the fifteen
// digits go up exactly when the 16th digit is 5 or more, or the 16th, 17th and 18th are
// 4, 9 and 5 or more.
Digits15 RoundTwice(std::string s, int k) {
    s.resize(std::max<std::size_t>(s.size(), 18), '0');
    std::uint64_t head = std::stoull(s.substr(0, 15));
    if (s[15] >= '5' || (s[15] == '4' && s[16] == '9' && s[17] >= '5'))
        ++head;
    if (head == 1000000000000000) {
        head /= 10;
        ++k;
    }
    return {std::to_string(head), k};
}

// Patterns with a random sign and fraction; half of them with a run of low fraction bits
// cleared, so that short expansions and exact ties turn up.
std::uint64_t RandomPattern(std::mt19937_64 &rng, int exponent_field) {
    std::uint64_t fraction = rng() & 0xFFFFFFFFFFFFF;
    if (rng() & 1)
        fraction &= ~std::uint64_t{0} << (rng() % 53);
    return (rng() & 0x8000000000000000) | (std::uint64_t(exponent_field) << 52) | fraction;
}

// From 4 up to 2^64 the value is not scaled, so its digits are those of its exact expansion.
TEST(RealDigits, UnscaledValuesRoundTheirExactExpansionTwice) {
    std::mt19937_64 rng(0x5EED0001);
    std::uniform_int_distribution<int> exponent_field(1025, 1086); // 4 <= magnitude < 2^64
    for (int n = 0; n < 100000; ++n) {
        const std::uint64_t bits = RandomPattern(rng, exponent_field(rng));
        const Expansion exact = Exact(bits);
        ASSERT_EQ(DigitsOf(bits), RoundTwice(exact.digits, exact.k)) << std::hex << "0x" << bits;
    }
}

// Scaled values are rounded from a 64-bit image whose relative error stays below 2^-62,
// less than a quarter unit in the 18th digit. Unless the exact value lies that close to a
// tie of the 17-digit rounding, the image rounds to the same 17 digits; near a tie it
// rounds to the 17-digit truncation or one unit above it.
TEST(RealDigits, RandomValuesFollowTheirExactExpansionAwayFromTies) {
    std::mt19937_64 rng(0x5EED0002);
    for (int n = 0; n < 40000; ++n) {
        // Every exponent field in turn, each with its own power of ten and binary point, and
        // every eighth value a subnormal of random length, whose significand is shifted up.
        const int field = n % 8 == 0 ? 0 : n % 2047;
        std::uint64_t bits = RandomPattern(rng, field);
        if (field == 0)
            bits = (bits & 0x8000000000000000) | (bits & (0xFFFFFFFFFFFFF >> (rng() % 52)));
        if ((bits & 0x7FFFFFFFFFFFFFFF) == 0)
            continue;
        const Digits15 got = DigitsOf(bits);
        Expansion exact = Exact(bits);
        exact.digits.resize(std::max<std::size_t>(exact.digits.size(), 19), '0');
        const int digits18and19 = std::stoi(exact.digits.substr(17, 2));
        if (digits18and19 < 47 || digits18and19 > 52) {
            ASSERT_EQ(got, RoundTwice(exact.digits, exact.k)) << std::hex << "0x" << bits;
            continue;
        }
        const std::uint64_t first17 = std::stoull(exact.digits.substr(0, 17));
        const std::string up = std::to_string(first17 + 1); // 18 digits when it carries
        const Digits15 low = RoundTwice(std::to_string(first17), exact.k);
        const Digits15 high = RoundTwice(up, exact.k + static_cast<int>(up.size()) - 17);
        ASSERT_TRUE(got == low || got == high)
            << std::hex << "0x" << bits << ": " << got << " not " << low << " or " << high;
    }
}

} // namespace
