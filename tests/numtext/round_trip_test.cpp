// Properties that tie the real writer to the real reader.
#include "numtext/binary64.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using numtext::Binary64;
using numtext::NumberFormat;

// Random patterns spread over every exponent field, plus the patterns at the ends.
std::uint64_t Pattern(std::mt19937_64 &rng, int n) {
    static constexpr std::uint64_t kEdges[] = {
        0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x000FFFFFFFFFFFFF,
        0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF, 0x7FF0000000000000,
        0xFFF0000000000000, 0x7FF8000000000000, 0xFFFFFFFFFFFFFFFF, 0x3EE9E40930267892,
        0xBEE9E40930267892, 0x8000000000000001};
    if (n < static_cast<int>(std::size(kEdges)))
        return kEdges[n];
    return rng();
}

TEST(RealRoundTrip, EveryTextIsReadWithoutRefusal) {
    const NumberFormat formats[] = {{'.', ' '}, {',', '.'}};
    std::mt19937_64 rng(4242);
    for (const NumberFormat &format : formats) {
        for (int n = 0; n < 300000; ++n) {
            const std::uint64_t bits = Pattern(rng, n);
            const std::string text = numtext::RealText(bits, format);
            const auto read = numtext::ReadReal(text, format);
            ASSERT_TRUE(read.has_value()) << std::hex << bits << " -> " << text;
            if (Binary64::IsNan(bits)) {
                EXPECT_TRUE(Binary64::IsNan(*read)) << text;
                continue;
            }
            // A sign survives the trip except on zero, which is written "0".
            if ((bits << 1) != 0) {
                EXPECT_EQ(Binary64::Sign(*read), Binary64::Sign(bits)) << text;
            }
            if (!Binary64::IsFinite(bits)) {
                EXPECT_EQ(*read, bits) << text;
            }
        }
    }
}

// Fifteen digits are far finer than any binary64's spacing is coarse, so the value read
// back from a text is written as the same text again, except at the top of the range,
// where the rounded-up text lies beyond the largest finite value and reads as infinity.
TEST(RealRoundTrip, ReadingBackAndWritingAgainGivesTheSameText) {
    const NumberFormat format;
    std::mt19937_64 rng(1215);
    for (int n = 0; n < 300000; ++n) {
        const std::uint64_t bits = Pattern(rng, n);
        if (!Binary64::IsFinite(bits))
            continue;
        const std::string text = numtext::RealText(bits, format);
        const std::uint64_t read = numtext::ReadReal(text, Binary64::kDefaultNan, format);
        if (!Binary64::IsFinite(read)) {
            EXPECT_GE(bits & ~Binary64::kSignMask, std::uint64_t{0x7FEFFFFFFFFFF000}) << text;
            continue;
        }
        ASSERT_EQ(numtext::RealText(read, format), text) << std::hex << bits;
    }
}

} // namespace
