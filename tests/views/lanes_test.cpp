/*
 * Checks how a 64-bit pattern is split into equal lanes, shown as text, edited one lane at a time
 * and read back. Lane 0 is the lowest bits throughout. Fixed tables pin the texts and the accepted
 * input, and a random test ties LaneText, ReadLane, WithLane and LaneBits together: what one
 * writes, the others must read.
 */
#include "views/lanes.h"

#include "numtext/float_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace views;

// Lists the lanes from the lowest up, the reverse of how they appear in the hexadecimal pattern.
std::vector<std::string> Texts(std::uint64_t pattern, LaneType type) {
    std::vector<std::string> texts;
    for (int lane = 0; lane < LaneCount(type); ++lane)
        texts.push_back(LaneText(pattern, type, lane));
    return texts;
}

// In the first row the low half 3F800000 is lane 0 and gives "1". Small floats show few digits,
// enough to read the same bits back: the bf16 lane C049 is exactly -3.140625 but shows -3.14. The
// integer rows reuse a pattern for the signed and unsigned type, so only the reading differs.
TEST(Lanes, TextsLaneZeroLowest) {
    const struct {
        std::uint64_t pattern;
        LaneType type;
        std::vector<std::string> texts;
    } cases[] = {
        {0x40490FDB3F800000, LaneType::f32, {"1", "3.1415927"}},
        {0xFF8000007FC00001, LaneType::f32, {"Nan", "-Inf"}},
        {0x80003C00C0007BFF, LaneType::f16, {"65504", "-2", "1", "-0"}},
        {0x3F80C0497F800001, LaneType::bf16, {"9e-41", "+Inf", "-3.14", "1"}},
        {0x7B7C7E0180FC3C00,
         LaneType::e5m2,
         {"0", "1", "-Inf", "-0", "2e-05", "Nan", "+Inf", "57344"}},
        {0x7F7E0180FE380800,
         LaneType::e4m3,
         {"0", "0.016", "1", "-448", "-0", "0.002", "448", "Nan"}},
        {0xFFFFFFFF80000000, LaneType::i32, {"-2147483648", "-1"}},
        {0xFFFFFFFF80000000, LaneType::u32, {"2147483648", "4294967295"}},
        {0x00017FFF8000FFFF, LaneType::i16, {"-1", "-32768", "32767", "1"}},
        {0x00017FFF8000FFFF, LaneType::u16, {"65535", "32768", "32767", "1"}},
        {0x0102037F80FEFF00, LaneType::i8, {"0", "-1", "-2", "-128", "127", "3", "2", "1"}},
        {0x0102037F80FEFF00, LaneType::u8, {"0", "255", "254", "128", "127", "3", "2", "1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Texts(c.pattern, c.type), c.texts)
            << LaneKey(c.type) << ' ' << std::hex << c.pattern;
}

// Replacing a lane changes that lane alone; its text read back gives its bits again.
TEST(Lanes, ReplaceAndReadBack) {
    std::mt19937_64 rng(88);
    for (int i = 0; i < 2000; ++i) {
        // `bits` is wider than any lane tested, so WithLane must drop the excess instead of
        // spilling it into the neighbours. The expected value is cut with a mask whose shift needs
        // a lane width below 64.
        const std::uint64_t pattern = rng(), bits = rng();
        for (const LaneType type : kLaneTypes) {
            const int lane = static_cast<int>(rng() % static_cast<unsigned>(LaneCount(type)));
            const std::uint64_t changed = WithLane(pattern, type, lane, bits);
            for (int other = 0; other < LaneCount(type); ++other)
                EXPECT_EQ(LaneBits(changed, type, other),
                          other == lane ? bits & ((std::uint64_t{1} << LaneWidth(type)) - 1)
                                        : LaneBits(pattern, type, other));
            const auto read = ReadLane(type, LaneText(changed, type, lane));
            ASSERT_TRUE(read.has_value()) << LaneText(changed, type, lane);
            // Many patterns print as "Nan", so the text cannot give back the original bits; it is
            // enough that it reads as some NaN.
            if (LaneText(changed, type, lane) == "Nan")
                EXPECT_EQ(LaneText(WithLane(0, type, 0, *read), type, 0), "Nan");
            else
                EXPECT_EQ(*read, LaneBits(changed, type, lane)) << LaneKey(type);
        }
    }
}

// Empty bits mean refused. Integer lanes refuse a value out of range, but a float lane converts
// it: 1e9 as e4m3 becomes the NaN 0x7F. The decimal comma is refused, and -0 keeps its sign bit.
TEST(Lanes, ReadAndRefuse) {
    const struct {
        LaneType type;
        const char *text;
        std::optional<std::uint64_t> bits;
    } cases[] = {
        {LaneType::i8, "-128", 0x80},       {LaneType::i8, "127", 0x7F},
        {LaneType::i8, "128", {}},          {LaneType::i8, "-129", {}},
        {LaneType::u8, "255", 0xFF},        {LaneType::u8, "256", {}},
        {LaneType::u8, "-1", {}},           {LaneType::u16, "$FFFF", 0xFFFF},
        {LaneType::i32, "-2147483649", {}}, {LaneType::u32, "4294967295", 0xFFFFFFFF},
        {LaneType::i16, "1.5", {}},         {LaneType::f16, "1.5", 0x3E00},
        {LaneType::f16, "1,5", {}},         {LaneType::e4m3, "1e9", 0x7F},
        {LaneType::bf16, "", {}},           {LaneType::f32, "-0", 0x80000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadLane(c.type, c.text), c.bits) << LaneKey(c.type) << ' ' << c.text;
}

// The line puts the highest lane first, as in the pattern, in right-aligned columns as wide as the
// lane has bits: 8 characters for i8.
TEST(Lanes, TextLine) {
    EXPECT_EQ(LanesLine(0x40490FDB3F800000, LaneType::f32),
              "f32                               3.1415927                               1");
    EXPECT_EQ(LanesLine(0x0102037F80FEFF00, LaneType::i8),
              "i8                1       2       3     127    -128      -2      -1       0");
}

} // namespace
