// Reading a pattern from whatever form it was copied in: named texts of every form, the
// refusals with their reasons, and each form written from random patterns and read back.
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/pattern_read.h"
#include "numtext/readings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

namespace {

using numtext::PatternRefusal;
using numtext::ReadPattern;

struct Accepted {
    const char *text;
    std::uint64_t pattern;
};

// The patterns worked out by hand from each form's digits.
const Accepted kAccepted[] = {
    {"$3FB999999999999A", 0x3FB999999999999A},
    {"0x3fb999999999999a", 0x3FB999999999999A},
    {"0X2a", 42},
    {"x2A", 42},
    {"3FB999999999999A", 0x3FB999999999999A},
    {"3fb9_9999_9999_999a", 0x3FB999999999999A},
    {"3F:B9:99:99:99:99:99:9A", 0x3FB999999999999A},
    {"3FB9 9999 9999 999A", 0x3FB999999999999A},
    {"0x3FB9'9999'9999'999A", 0x3FB999999999999A},
    {"0x3FB999999999999AULL", 0x3FB999999999999A},
    {"0xffu", 255},
    {"0xFFl", 255},
    {"0xFFuL", 255},
    {"0xFFlu", 255},
    {"0xFFLL", 255},
    {"0xFFllU", 255},
    {"0x00000000000000000000ff", 255},        // leading zeros cost no width
    {"40E0000000000000", 0x40E0000000000000}, // sixteen digits, though "40E0..." reads as 40
    {"0B3F000000000000", 0x0B3F000000000000}, // not binary: sixteen hex digits
    {"0B10101010101010", 0x0B10101010101010}, // binary digits, but sixteen of them in all
    {"0B3F_0000_0000_0000", 0x0B3F000000000000},
    {"9a 99 99 99 99 99 b9 3f", 0x3FB999999999999A},
    {"0x9a\t0x99 0x99 0x99 0x99 0x99 0xb9 0x3f", 0x3FB999999999999A},
    {"00 00 00 00 00 00 f0 3f", 0x3FF0000000000000},
    {"0x9a 99 99 99 99 99 b9 3f", 0x9A9999999999B93F}, // one "0x": hex digits in groups
    {"0b101", 5},
    {"0B1_0_1", 5},
    {"%1111", 15},
    {"0b101ULL", 5},
    {"0011111111110000000000000000000000000000000000000000000000000000", 0x3FF0000000000000},
    {"0011 1111 1111 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000",
     0x3FF0000000000000},
    {"0x1.999999999999ap-4", 0x3FB999999999999A},
    {"-0x1p+0", 0xBFF0000000000000},
    {"0x1P1023", 0x7FE0000000000000},
    {"0x1.fffffffffffffp1023", 0x7FEFFFFFFFFFFFFF},
    {"0x1.fffffffffffff8p1023", 0x7FF0000000000000}, // rounds up past the largest
    {"0x1p1024", 0x7FF0000000000000},
    {"0x1p-1074", 1},
    {"0x1p-1075", 0},                                          // a tie with zero, to even
    {"0x1.0000000000001p-1075", 1},                            // just above the tie
    {"0x3p-1075", 2},                                          // 1.5 ulp, a tie, to even
    {"0x1.00000000000008p0", 0x3FF0000000000000},              // a tie, to even (down)
    {"0x1.00000000000018p0", 0x3FF0000000000002},              // a tie, to even (up)
    {"0x1.000000000000080000000000001p0", 0x3FF0000000000001}, // a far digit breaks it
    {"0x.8p1", 0x3FF0000000000000},
    {"0x0.0p0", 0},
    {"-0x0p0", 0x8000000000000000},
    {"0xFFFFFFFFFFFFFFFFFp0", 0x4430000000000000}, // 2^68 - 1 rounds to 2^68
    {"0x1p-99999999999999999999", 0},
    {"0x1p+99999999999999999999", 0x7FF0000000000000},
    {"42", 42},
    {"+42", 42},
    {"-1", 0xFFFFFFFFFFFFFFFF},
    {"-0", 0x8000000000000000}, // no integer has a negative zero: the double's
    {"-000", 0x8000000000000000},
    {"-9223372036854775808", 0x8000000000000000},
    {"9223372036854775808", 0x8000000000000000},
    {"18446744073709551615", 0xFFFFFFFFFFFFFFFF},
    {"1234567890123456", 1234567890123456}, // sixteen decimal digits are decimal
    {"4607182418800017408ULL", 0x3FF0000000000000},
    {"0.1", 0x3FB999999999999A},
    {"-2.5", 0xC004000000000000},
    {"1e3", 0x408F400000000000},
    {".5", 0x3FE0000000000000},
    {"1.0000000000000001110223024625156540423631668090820312500000000000000000000001",
     0x3FF0000000000001}, // just above a tie, so it rounds up
    {"inf", 0x7FF0000000000000},
    {"-INF", 0xFFF0000000000000},
    {"Infinity", 0x7FF0000000000000},
    {"NaN", 0x7FF8000000000000},
    {"  \t0x2A \r\n", 42},
    {"0x7ffe5fa0:\t0x3fb999999999999a", 0x3FB999999999999A},
    {"0x7ffe5fa0 <value+8>:\t0x3fb999999999999a", 0x3FB999999999999A},
    {"7ffe5fa0: 9a 99 99 99 99 99 b9 3f", 0x3FB999999999999A},
    {"0x601040 <x>:\t0x9a\t0x99\t0x99\t0x99\t0x99\t0x99\t0xb9\t0x3f", 0x3FB999999999999A},
};

TEST(ReadPattern, AcceptedForms) {
    for (const Accepted &c : kAccepted) {
        const numtext::PatternReading read = ReadPattern(c.text);
        EXPECT_TRUE(read.Accepted()) << c.text << ": refusal " << static_cast<int>(read.refusal);
        EXPECT_EQ(read.pattern, c.pattern) << c.text;
    }
}

struct Refused {
    const char *text;
    PatternRefusal refusal;
};

const Refused kRefused[] = {
    {"", PatternRefusal::Empty},
    {" \t\r\n", PatternRefusal::Empty},
    {"1\n2", PatternRefusal::SeveralLines},
    {"value: 42", PatternRefusal::MemoryLine},
    {"0x7ffe5fa0: ", PatternRefusal::MemoryLine},
    {"0x7ffe5fa0:\t ", PatternRefusal::MemoryLine},
    {"3F:B9:", PatternRefusal::MemoryLine},
    {"0x10 <a: 1", PatternRefusal::MemoryLine},
    {"-0x2A", PatternRefusal::SignedPattern},
    {"+$2A", PatternRefusal::SignedPattern},
    {"-%101", PatternRefusal::SignedPattern},
    {"$", PatternRefusal::NoDigits},
    {"0x", PatternRefusal::NoDigits},
    {"0xULL", PatternRefusal::NoDigits},
    {"%", PatternRefusal::NoDigits},
    {"X_2A", PatternRefusal::Separator},
    {"0x2A_", PatternRefusal::Separator},
    {"0x2__A", PatternRefusal::Separator},
    {"0x2 _A", PatternRefusal::Separator},
    {"3FB9  9999 9999 999A", PatternRefusal::Separator},
    {"0x2G", PatternRefusal::HexDigit},
    {"$2A.", PatternRefusal::HexDigit},
    {"0b102", PatternRefusal::BinaryDigit},
    {"%12", PatternRefusal::BinaryDigit},
    {"0x1_0000_0000_0000_0000", PatternRefusal::TooWide},
    {"$10000000000000000", PatternRefusal::TooWide},
    {"%1"
     "0000000000000000000000000000000000000000000000000000000000000000",
     PatternRefusal::TooWide},
    {"3FB999999999999", PatternRefusal::BareHexLength},
    {"3FB999999999999A0", PatternRefusal::TooWide},
    {"0000000000000000A", PatternRefusal::BareHexLength},
    {"deadbeef", PatternRefusal::BareHexLength},
    {"18446744073709551616", PatternRefusal::IntegerRange},
    {"-9223372036854775809", PatternRefusal::IntegerRange},
    {"99999999999999999999999999", PatternRefusal::IntegerRange},
    {"0x1.8", PatternRefusal::HexFloat},
    {"0x1p", PatternRefusal::HexFloat},
    {"0x1p+", PatternRefusal::HexFloat},
    {"0x1.2.3p0", PatternRefusal::HexFloat},
    {"0x.p0", PatternRefusal::HexFloat},
    {"0x1p3x", PatternRefusal::HexFloat},
    {"1.5.2", PatternRefusal::Real},
    {"1e", PatternRefusal::Real},
    {"-1.5x", PatternRefusal::Real},
    {"hello", PatternRefusal::Unknown},
    {"-", PatternRefusal::Unknown},
    {"--1", PatternRefusal::Unknown},
    {"-3FB999999999999A", PatternRefusal::Unknown},
    {"9a 99 99 99 99 99 b9", PatternRefusal::BareHexLength}, // seven bytes
    {"9a 99 99 99 99 99 b9 3f 00", PatternRefusal::TooWide},
    {"1 000", PatternRefusal::BareHexLength},
    {"ULL", PatternRefusal::Unknown}, // a suffix alone
    {"-lu", PatternRefusal::Unknown},
};

TEST(ReadPattern, RefusalsAndTheirReasons) {
    for (const Refused &c : kRefused)
        EXPECT_EQ(ReadPattern(c.text).refusal, c.refusal) << '"' << c.text << '"';
}

// A NUL or a byte past ASCII is refused wherever it stands, and never read past.
TEST(ReadPattern, OddBytesAreRefused) {
    for (const std::string &text : {std::string("0x2A\0", 5), std::string("\x80", 1),
                                    std::string("4\xC3\xA9", 3), std::string("0x1p\xFF", 5)})
        EXPECT_FALSE(ReadPattern(text).Accepted());
}

std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Separators between groups of `group` digits.
std::string Grouped(const std::string &digits, std::size_t group, char separator) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && i % group == 0)
            text += separator;
        text += digits[i];
    }
    return text;
}

// Every form, written from the pattern by the tool's own writers or by hand, reads back.
TEST(ReadPattern, EveryFormOfRandomPatternsReadsBack) {
    std::mt19937_64 random(0x5EED);
    const char separators[] = {' ', '_', '\'', ':'};
    const char *suffixes[] = {"", "U", "ull", "LL", "lu"};
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random() >> (random() % 64);
        const std::string hex = numtext::HexDigits(bits, 16);
        const char separator = separators[random() % 4];
        // Bare pairs apart by spaces are the bytes in memory order, tried on their own below.
        const std::size_t group = separator == ' ' ? 3 + random() % 6 : 1 + random() % 8;
        const char *suffix = suffixes[random() % 5];
        std::string binary;
        for (int bit = 63; bit >= 0; --bit)
            binary += static_cast<char>('0' + ((bits >> bit) & 1));
        std::string bytes;
        for (int byte = 0; byte < 8; ++byte)
            bytes +=
                (byte != 0 ? " " : "") + Lower(numtext::HexDigits((bits >> (8 * byte)) & 0xFF, 2));
        const std::string forms[] = {
            "$" + numtext::HexDigits(bits, 1),
            "0x" + Lower(Grouped(hex, group, separator)) + suffix,
            Grouped(hex, group, separator),
            "0b" + Grouped(binary, group, separator) + suffix,
            binary,
            bytes,
            numtext::UnsignedText(bits),
            numtext::Int64Text(std::bit_cast<std::int64_t>(bits)) + suffix,
            "0x7ffe5fa0:\t0x" + Lower(hex),
        };
        for (const std::string &text : forms) {
            const numtext::PatternReading read = ReadPattern(text);
            ASSERT_TRUE(read.Accepted()) << text;
            ASSERT_EQ(read.pattern, bits) << text;
        }
        // The double's texts: its hex float, and every digit of it with a point.
        if (numtext::Binary64::IsFinite(bits)) {
            std::string exact = numtext::ExactText(bits);
            if (exact.find('.') == std::string::npos)
                exact += ".0";
            for (const std::string &text : {numtext::HexFloatText(bits), exact}) {
                const numtext::PatternReading read = ReadPattern(text);
                ASSERT_TRUE(read.Accepted()) << text;
                ASSERT_EQ(read.pattern, bits) << text;
            }
        }
    }
}

// Digits past binary64's precision round to nearest, ties to even: the hex float of a
// pattern's exact midpoint to its neighbour reads as the even one of the two, a hair above
// it as the upper one.
TEST(ReadPattern, HexFloatMidpointsRoundToEven) {
    std::mt19937_64 random(0x7E5);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random() % numtext::Binary64::kPositiveInfinity;
        if ((bits >> 52) == 0 || bits + 1 >= numtext::Binary64::kPositiveInfinity)
            continue;
        // 1.f x 2^e with the fraction's 13 hex digits, then the half-ulp digit 8.
        const int e = static_cast<int>(bits >> 52) - 1023;
        const std::string fraction =
            numtext::HexDigits(bits & numtext::Binary64::kFractionMask, 13);
        const std::string middle = "0x1." + fraction + "8p" + std::to_string(e);
        const std::uint64_t even = (bits & 1) == 0 ? bits : bits + 1;
        ASSERT_EQ(ReadPattern(middle).pattern, even) << middle;
        ASSERT_EQ(
            ReadPattern("0x1." + fraction + "80000000000000000001p" + std::to_string(e)).pattern,
            bits + 1);
        ASSERT_EQ(ReadPattern("0x1." + fraction + "7ffffffffffffffffp" + std::to_string(e)).pattern,
                  bits);
    }
}

} // namespace
