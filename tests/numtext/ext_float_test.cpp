/*
 * Checks the 64-bit-significand arithmetic and the power tables behind decimal conversion. The
 * multiplication tests come first because the later rebuilding of the cached grid relies on
 * ExtMul. Grid entries are then held to independently computed rows, to a normalisation and
 * exponent rule, and to products of a smaller set of entries. Lookup is tested last against the
 * same grid, followed by sample rows of the small negative powers.
 */
#include "numtext/internal/powers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using numtext::internal::CachedPower;
using numtext::internal::ExtFloat;
using numtext::internal::ExtMul;
using numtext::internal::kCachedPowers;

TEST(ExtMul, OneTimesOneRenormalises) {
    // 2^63 x 2^-63 is 1. The raw product's high half is 2^62, so ExtMul must shift left once and
    // lower the exponent to return the same pair.
    const ExtFloat one{0x8000000000000000, -63};
    EXPECT_EQ(ExtMul(one, one), one);
}

TEST(ExtMul, PortableProductMatchesWideProduct) {
    std::mt19937_64 rng(20261215);
    // Values on either side of the 32-bit and 64-bit half boundaries, where carries between
    // partial products matter and random operands rarely land.
    const std::uint64_t edges[] = {
        0, 1, 0xFFFFFFFF, 0x100000000, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0x80000000FFFFFFFF};
    for (std::uint64_t a : edges)
        for (std::uint64_t b : edges)
            EXPECT_EQ(numtext::internal::MulHighRoundedPortable(a, b),
                      numtext::internal::MulHighRounded(a, b));
    for (int n = 0; n < 200000; ++n) {
        const std::uint64_t a = rng(), b = rng();
        ASSERT_EQ(numtext::internal::MulHighRoundedPortable(a, b),
                  numtext::internal::MulHighRounded(a, b))
            << std::hex << a << " * " << b;
        // The whole 128-bit product is compared too, since a wrong low half can vanish in the
        // rounded high half.
        const auto full = numtext::internal::MulFull(a, b);
        const auto portable = numtext::internal::MulFullPortable(a, b);
        ASSERT_TRUE(full.hi == portable.hi && full.lo == portable.lo)
            << std::hex << a << " * " << b;
    }
}

TEST(ExtMul, RoundsTheLowHalfUpFromOneHalf) {
    // 2^63 * 1 = 2^63: the low half is exactly one half and rounds up to 1.
    EXPECT_EQ(numtext::internal::MulHighRounded(0x8000000000000000, 1), 1u);
    // The low half is one below one half, so nothing is carried up.
    EXPECT_EQ(numtext::internal::MulHighRounded(0x7FFFFFFFFFFFFFFF, 1), 0u);
    // (2^64 - 1)^2 is 2^128 - 2^65 + 1: high half 2^64 - 2, low half 1, which rounds down.
    EXPECT_EQ(numtext::internal::MulHighRounded(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF),
              0xFFFFFFFFFFFFFFFEu);
}

// Entry i stands for 10^K as f x 2^e, with K = -450 + 18i.
struct GridRow {
    int i, K;
    std::uint64_t f;
    int e;
};

// Rows of the grid worked out independently with exact arithmetic.
constexpr GridRow kGridRows[] = {
    {0, -450, 0x8C4C74396A4215EE, -1558}, {5, -360, 0x89BF722840327F82, -1259},
    {8, -306, 0xB3C4F1BA87BC8697, -1080}, {20, -90, 0x825ECC24C8737830, -362},
    {24, -18, 0x9392EE8E921D5D07, -123},  {25, 0, 0x8000000000000000, -63},
    {26, 18, 0xDE0B6B3A76400000, -4},     {27, 36, 0xC097CE7BC90715B3, 56},
    {30, 90, 0xFB5878494ACE3A5F, 235},    {35, 180, 0xF6C69A72A3989F5C, 534},
    {43, 324, 0x9E19DB92B4E31BA9, 1013},  {49, 432, 0x86A3364EA62C672D, 1372},
};

TEST(CachedPower, GridRows) {
    for (const auto &row : kGridRows) {
        const auto entry = CachedPower(row.K);
        EXPECT_EQ(entry.index, row.i);
        EXPECT_EQ(entry.K, row.K);
        EXPECT_EQ(entry.power, (ExtFloat{row.f, static_cast<std::int16_t>(row.e)})) << row.i;
    }
}

TEST(CachedPower, EveryEntryIsNormalisedAndItsExponentFollowsK) {
    for (int i = 0; i < numtext::internal::kCachedPowerCount; ++i) {
        const int K = -450 + 18 * i;
        EXPECT_NE(kCachedPowers[i].f >> 63, 0u) << i;
        // e = floor(K log2 10) - 63; log2 10 to 12 digits is plenty for |K| <= 450.
        const double exact = K * 3.321928094887362;
        // The cast truncates toward zero, so negatives need one less to get the floor: K = -18
        // gives -59.79, then -59, then -60, and e = -123.
        const int floor_log = static_cast<int>(exact) - (exact < 0 ? 1 : 0);
        EXPECT_EQ(kCachedPowers[i].e, floor_log - 63) << i;
    }
}

// The grid rebuilt from ten base entries (10^-90 .. 10^72, entries 20 to 29) and four
// scale entries (10^-360, 10^-180, 10^180, 10^360): each product is within one unit of
// the rounded value, and the adjustments below are the units where it is off.
TEST(CachedPower, CompactConstructionReproducesEveryEntry) {
    // Indexed by i / 10; the -1 is never used, as the entries 20 to 29 are taken directly.
    const int scale_index[5] = {5, 15, -1, 35, 45};
    const int plus_one[] = {4, 8, 11, 12, 13, 17, 44};
    const int minus_one[] = {9, 14, 19, 30, 33, 39, 48};
    for (int i = 0; i < numtext::internal::kCachedPowerCount; ++i) {
        const int a = i / 10, m = i % 10;
        ExtFloat built;
        if (a == 2) {
            built = kCachedPowers[20 + m];
        } else if (m == 5) {
            // Entries 5, 15, 35 and 45 are the scales themselves.
            built = kCachedPowers[scale_index[a]];
        } else {
            // Exponents add: entry 43 is entry 23 (10^-36) times entry 45 (10^360), giving 10^324.
            built = ExtMul(kCachedPowers[20 + m], kCachedPowers[scale_index[a]]);
            for (int p : plus_one)
                if (p == i)
                    ++built.f;
            for (int p : minus_one)
                if (p == i)
                    --built.f;
        }
        EXPECT_EQ(built, kCachedPowers[i]) << "entry " << i;
    }
}

TEST(CachedPower, Lookup) {
    // The lookup picks the smallest grid K not below k, so 1 goes up to 18 and -17 to 0; requests
    // outside -450 to 432 clamp to the end entries.
    const struct {
        int k, index;
    } cases[] = {{0, 25},   {1, 26},      {-17, 25}, {-18, 24}, {-19, 24}, {-450, 0},
                 {-451, 0}, {-100000, 0}, {-449, 1}, {432, 49}, {433, 49}, {100000, 49},
                 {414, 48}, {415, 49},    {324, 43}, {-306, 8}};
    for (const auto &c : cases) {
        const auto entry = CachedPower(c.k);
        EXPECT_EQ(entry.index, c.index) << c.k;
        EXPECT_EQ(entry.K, -450 + 18 * c.index) << c.k;
        EXPECT_EQ(entry.power, kCachedPowers[c.index]) << c.k;
    }
    // Adding 17 before dividing rounds up, and k + 450 is never negative here: k = -449 gives 18 /
    // 18 = 1, so K = -432.
    for (int k = -450; k <= 432; ++k)
        ASSERT_EQ(CachedPower(k).K, 18 * ((k + 450 + 17) / 18) - 450) << k;
}

// Index d holds 10^-d rounded to nearest: d = 1 rounds up to end in CD, while d = 2 rounds down.
TEST(SmallPower, Rows) {
    const struct {
        int d;
        std::uint64_t f;
        int e;
    } rows[] = {{0, 0x8000000000000000, -63},
                {1, 0xCCCCCCCCCCCCCCCD, -67},
                {2, 0xA3D70A3D70A3D70A, -70},
                {3, 0x83126E978D4FDF3B, -73},
                {17, 0xB877AA3236A4B449, -120}};
    for (const auto &r : rows)
        EXPECT_EQ(numtext::internal::SmallPower[r.d],
                  (ExtFloat{r.f, static_cast<std::int16_t>(r.e)}))
            << r.d;
}

} // namespace
