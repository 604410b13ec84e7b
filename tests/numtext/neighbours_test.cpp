/*
 * Checks functions that take a double as its 64-bit pattern and move it to a neighbour, scale it
 * by two or reverse its bytes. Tables pin down the edge cases with worked patterns, and seeded
 * random draws then compare results with the processor's double arithmetic or with a simpler
 * computation. Results are compared as integers, because as doubles +0 equals -0 and a
 * not-a-number does not equal itself. AsDouble crosses over to real doubles only where order or
 * arithmetic is the thing being tested.
 */
#include "numtext/neighbours.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace {

using numtext::Doubled;
using numtext::Halved;
using numtext::NextDown;
using numtext::NextUp;
using numtext::ReversedBytes;
using numtext::StepDown;
using numtext::StepUp;

constexpr std::uint64_t kPlusZero = 0;
constexpr std::uint64_t kMinusZero = 0x8000000000000000;
constexpr std::uint64_t kMinSubnormal = 1;
constexpr std::uint64_t kMinusMinSubnormal = 0x8000000000000001;
// Exponent field 0 with all 52 fraction bits set. Adding one carries into the exponent field and
// gives kMinNormal, so a walk passes from subnormal to normal without a gap.
constexpr std::uint64_t kMaxSubnormal = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t kMinNormal = 0x0010000000000000;
constexpr std::uint64_t kOne = 0x3FF0000000000000;
constexpr std::uint64_t kMaxFinite = 0x7FEFFFFFFFFFFFFF;
constexpr std::uint64_t kMinusMaxFinite = 0xFFEFFFFFFFFFFFFF;
constexpr std::uint64_t kPlusInf = 0x7FF0000000000000;
constexpr std::uint64_t kMinusInf = 0xFFF0000000000000;
constexpr std::uint64_t kQuietNan = 0x7FF8000000000000;
constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFF; // a negative not-a-number
constexpr std::uint64_t kSignalingNan = 0x7FF0000000000001;
// The shift is done in 64 bits, since shifting a plain int by 53 would be undefined.
constexpr std::uint64_t k2Pow53 = std::uint64_t{1} << 53;

double AsDouble(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// Works on the bits alone and ignores the sign. The fraction test is what separates a not-a-number
// from an infinity: kPlusInf has a zero fraction and fails it, kAllOnes passes.
bool IsNan(std::uint64_t bits) {
    return (bits & 0x7FF0000000000000) == 0x7FF0000000000000 && (bits & 0x000FFFFFFFFFFFFF) != 0;
}

// Both zeros count as one point: from either, up is 1 and down is 0x8000000000000001. A step that
// arrives at zero keeps the sign of the side it came from, so 1 goes down to +0 and
// 0x8000000000000001 goes up to -0. Below zero, going up lowers the integer. An infinity stays put
// outwards and steps inwards to the largest finite value, and a not-a-number comes back unchanged.
TEST(NextUp, Table) {
    const struct {
        std::uint64_t from, up, down;
    } cases[] = {
        {kPlusZero, kMinSubnormal, kMinusMinSubnormal},
        {kMinusZero, kMinSubnormal, kMinusMinSubnormal},
        {kMinSubnormal, 2, kPlusZero},
        {kMinusMinSubnormal, kMinusZero, 0x8000000000000002},
        {kMaxSubnormal, kMinNormal, kMaxSubnormal - 1},
        {kMinNormal, kMinNormal + 1, kMaxSubnormal},
        {0x8010000000000000, 0x800FFFFFFFFFFFFF, 0x8010000000000001},
        {kOne, 0x3FF0000000000001, 0x3FEFFFFFFFFFFFFF},
        {0xBFF0000000000000, 0xBFEFFFFFFFFFFFFF, 0xBFF0000000000001},
        {kMaxFinite, kPlusInf, kMaxFinite - 1},
        {kMinusMaxFinite, kMinusMaxFinite - 1, kMinusInf},
        {kPlusInf, kPlusInf, kMaxFinite},
        {kMinusInf, kMinusMaxFinite, kMinusInf},
        {kQuietNan, kQuietNan, kQuietNan},
        {kAllOnes, kAllOnes, kAllOnes},
        {kSignalingNan, kSignalingNan, kSignalingNan},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NextUp(c.from), c.up) << std::hex << c.from;
        EXPECT_EQ(NextDown(c.from), c.down) << std::hex << c.from;
        // A walk of one step must agree with the single step, so the same columns serve both.
        EXPECT_EQ(StepUp(c.from, 1), c.up) << std::hex << c.from;
        EXPECT_EQ(StepDown(c.from, 1), c.down) << std::hex << c.from;
    }
}

// Long walks, checked against the integer line by hand: 2^53 steps up from zero cross the
// 2^52 subnormals and the 2^52 values of exponent field 1.
TEST(StepUp, LongWalks) {
    // Zero takes one step although it has two patterns: from 5, five steps down reach +0 and the
    // sixth gives 0x8000000000000001. Each infinity lies 0x7FF0000000000000 steps from zero, which
    // doubled is the 0xFFE0000000000000 of the whole line. Such counts exceed the signed 64-bit
    // range, and a walk that overshoots must stop at the infinity, not wrap.
    const struct {
        std::uint64_t from, count, up, down;
    } cases[] = {
        {kPlusZero, k2Pow53, 0x0020000000000000, 0x8020000000000000},
        {kMinusZero, k2Pow53, 0x0020000000000000, 0x8020000000000000},
        {0x8000000000000005, 5, kMinusZero, 0x800000000000000A},
        {5, 5, 0x000000000000000A, kPlusZero},
        {5, 6, 11, kMinusMinSubnormal},
        {kMaxFinite, k2Pow53, kPlusInf, 0x7FCFFFFFFFFFFFFF},
        {kPlusInf, k2Pow53, kPlusInf, 0x7FD0000000000000},
        {kMinusInf, k2Pow53, 0xFFD0000000000000, kMinusInf},
        {kMinusInf, 1, kMinusMaxFinite, kMinusInf},
        // The whole line from one end to the other is 2^64 - 2^53 steps.
        {kMinusInf, 0xFFE0000000000000, kPlusInf, kMinusInf},
        {kMinusInf, 0xFFDFFFFFFFFFFFFF, kMaxFinite, kMinusInf},
        {kPlusInf, 0xFFDFFFFFFFFFFFFF, kPlusInf, kMinusMaxFinite},
        {kQuietNan, k2Pow53, kQuietNan, kQuietNan},
        {kAllOnes, 3, kAllOnes, kAllOnes},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StepUp(c.from, c.count), c.up) << std::hex << c.from << " " << c.count;
        EXPECT_EQ(StepDown(c.from, c.count), c.down) << std::hex << c.from << " " << c.count;
    }
}

// Random patterns, most near the places where the walk turns (zeros, infinities):
// each step goes strictly up as the processor compares doubles, and steps back down,
// and a walk of n steps is n single steps.
TEST(StepUp, RandomWalksAreSingleSteps) {
    std::mt19937_64 random(10);
    const std::uint64_t anchors[] = {kPlusZero,  kMinusZero, kMaxFinite, kMinusMaxFinite,
                                     kMinNormal, kPlusInf,   kMinusInf};
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t from = random();
        // Even rounds take the anchors in turn and change only the low three bits, which leaves
        // the start at most seven patterns away. Next to an infinity most of these are
        // not-a-numbers, dropped just below.
        if (i % 2 == 0)
            from = anchors[i / 2 % std::size(anchors)] ^ (random() % 8);
        // A not-a-number compares false with everything, so the strict order checks could not hold
        // for it.
        if (IsNan(from))
            continue;
        const std::uint64_t up = NextUp(from), down = NextDown(from);
        if (from != kPlusInf) {
            EXPECT_GT(AsDouble(up), AsDouble(from)) << std::hex << from;
            // The shift drops the sign bit, leaving 0 for both zeros. From -0, up is 1 and down
            // again is +0, a different pattern.
            if ((from << 1) != 0) { // both zeros come back from their neighbours as +0 or -0
                EXPECT_EQ(NextDown(up), from) << std::hex << from;
            }
        }
        if (from != kMinusInf) {
            EXPECT_LT(AsDouble(down), AsDouble(from)) << std::hex << from;
            if ((from << 1) != 0) {
                EXPECT_EQ(NextUp(down), from) << std::hex << from;
            }
        }
        // Up to 12 steps from a start within seven of an anchor, so some walks cross zero or run
        // into an infinity.
        const std::uint64_t count = 1 + random() % 12;
        std::uint64_t walked_up = from, walked_down = from;
        for (std::uint64_t k = 0; k < count; ++k) {
            walked_up = NextUp(walked_up);
            walked_down = NextDown(walked_down);
        }
        EXPECT_EQ(StepUp(from, count), walked_up) << std::hex << from << " " << count;
        EXPECT_EQ(StepDown(from, count), walked_down) << std::hex << from << " " << count;
    }
}

// Between normal values a factor of two moves the exponent field by one and keeps sign and
// fraction: -1.5 becomes 0xC008000000000000 (-3) or 0xBFE8000000000000 (-0.75). Otherwise the
// result is empty, as for kMaxFinite doubled.
TEST(Doubled, Table) {
    const struct {
        std::uint64_t from;
        std::optional<std::uint64_t> doubled, halved;
    } cases[] = {
        {kOne, 0x4000000000000000, 0x3FE0000000000000},
        {0xBFF8000000000000, 0xC008000000000000, 0xBFE8000000000000}, // -1.5
        {kMaxFinite, std::nullopt, 0x7FDFFFFFFFFFFFFF},
        {0x7FDFFFFFFFFFFFFF, kMaxFinite, 0x7FCFFFFFFFFFFFFF},
        {kMinNormal, 0x0020000000000000, std::nullopt},
        {0x801FFFFFFFFFFFFF, 0x802FFFFFFFFFFFFF, std::nullopt}, // halved would be subnormal
        {0x0020000000000000, 0x0030000000000000, kMinNormal},
        {kPlusZero, std::nullopt, std::nullopt},
        {kMinusZero, std::nullopt, std::nullopt},
        {kMinSubnormal, std::nullopt, std::nullopt},
        {kMaxSubnormal, std::nullopt, std::nullopt},
        {kPlusInf, std::nullopt, std::nullopt},
        {kMinusInf, std::nullopt, std::nullopt},
        {kQuietNan, std::nullopt, std::nullopt},
        {kAllOnes, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        // Comparing optionals also checks presence: two empty ones are equal, an empty one never
        // equals a value.
        EXPECT_EQ(Doubled(c.from), c.doubled) << std::hex << c.from;
        EXPECT_EQ(Halved(c.from), c.halved) << std::hex << c.from;
    }
}

// Where a result is given it is the processor's exact product; it is missing exactly where
// the value or the product is not normal.
TEST(Doubled, RandomAgainstProcessor) {
    std::mt19937_64 random(2);
    const auto normal = [](double x) { return std::fpclassify(x) == FP_NORMAL; };
    for (int i = 0; i < 100000; ++i) {
        // Uniform bits make the 2048 exponent fields equally likely, so each edge field gets about
        // 49 of the 100000 draws.
        const std::uint64_t from = random();
        const double x = AsDouble(from);
        const std::optional<std::uint64_t> doubled = Doubled(from), halved = Halved(from);
        // Both conditions matter: kMaxSubnormal times 2 is normal, yet no result is due because
        // the input is not.
        EXPECT_EQ(doubled.has_value(), normal(x) && normal(x * 2)) << std::hex << from;
        EXPECT_EQ(halved.has_value(), normal(x) && normal(x / 2)) << std::hex << from;
        if (doubled) {
            EXPECT_EQ(*doubled, std::bit_cast<std::uint64_t>(x * 2)) << std::hex << from;
        }
        if (halved) {
            EXPECT_EQ(*halved, std::bit_cast<std::uint64_t>(x / 2)) << std::hex << from;
        }
    }
}

TEST(ReversedBytes, Table) {
    // Requires the function to work in constant expressions; the next check repeats the call as an
    // ordinary expectation.
    static_assert(ReversedBytes(0x0123456789ABCDEF) == 0xEFCDAB8967452301);
    EXPECT_EQ(ReversedBytes(0x0123456789ABCDEF), 0xEFCDAB8967452301u);
    EXPECT_EQ(ReversedBytes(kOne), 0x000000000000F03Fu);
    EXPECT_EQ(ReversedBytes(1), 0x0100000000000000u);
    EXPECT_EQ(ReversedBytes(0), 0u);
    EXPECT_EQ(ReversedBytes(kAllOnes), kAllOnes);
    std::mt19937_64 random(8);
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t bits = random();
        const std::uint64_t reversed = ReversedBytes(bits);
        // Reversing twice must restore the input, but a function that changed nothing would pass
        // this too, so the loop below checks where each byte lands: byte k from the low end moves
        // to 7 - k.
        EXPECT_EQ(ReversedBytes(reversed), bits);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ((reversed >> (8 * (7 - k))) & 0xFF, (bits >> (8 * k)) & 0xFF);
    }
}

} // namespace
