#include "numtext/binary64.h"
#include "numtext/internal/decimal_to_binary.h"
#include "numtext/internal/powers.h"
#include "numtext/real_read.h"
#include "support/big_natural.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using numtext::Binary64;
using numtext::NumberFormat;
using numtext::ReadReal;

constexpr NumberFormat kWindow{'.', ' '};
constexpr NumberFormat kComma{',', '.'};
constexpr std::uint64_t kFallback = 0xFFF8000000000000;

struct Case {
    std::string text;
    std::uint64_t bits;
};

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Bits of an integer below 2^53, from its bit length alone.
std::uint64_t ExactBits(std::uint64_t n) {
    if (n == 0)
        return 0;
    const int top = 63 - std::countl_zero(n);
    return static_cast<std::uint64_t>(top + 1023) << 52 |
           ((n << (52 - top)) & Binary64::kFractionMask);
}

void ExpectReads(const std::vector<Case> &cases, const NumberFormat &format) {
    for (const Case &c : cases) {
        EXPECT_EQ(ReadReal(c.text, kFallback, format), c.bits) << '"' << c.text << '"';
        EXPECT_EQ(ReadReal(c.text, format), std::optional{c.bits}) << '"' << c.text << '"';
    }
}

void ExpectRefused(const std::vector<std::string> &texts, const NumberFormat &format) {
    for (const std::string &text : texts) {
        EXPECT_EQ(ReadReal(text, kFallback, format), kFallback) << '"' << text << '"';
        EXPECT_EQ(ReadReal(text, 0x1234, format), 0x1234u) << '"' << text << '"';
        EXPECT_EQ(ReadReal(text, format), std::nullopt) << '"' << text << '"';
    }
}

TEST(ReadReal, Table) {
    ExpectReads(
        {
            {"0", 0x0000000000000000},
            {"-0", 0x8000000000000000},
            {"+5", 0x4014000000000000},
            {"5.", 0x4014000000000000},
            {".5", 0x3FE0000000000000},
            {"00.5", 0x3FE0000000000000},
            {".", 0x0000000000000000},
            {"+.", 0x0000000000000000},
            {"E5", 0x0000000000000000},
            {"E+", 0x0000000000000000},
            {"e-", 0x0000000000000000},
            {"-.", 0x8000000000000000},
            {"-e5", 0x8000000000000000},
            {"1e+", 0x3FF0000000000000},
            {"1e-", 0x3FF0000000000000},
            {"1E3", 0x408F400000000000},
            {"1e+3", 0x408F400000000000},
            {"1e0005", 0x40F86A0000000000},
            {"1E+05", 0x40F86A0000000000},
            {"1e-3", 0x3F50624DD2F1A9FC},
            {"-1.25E-3", 0xBF547AE147AE147B},
            {"0.1", 0x3FB999999999999A},
            {"0.3", 0x3FD3333333333333},
            {"000.0001", 0x3F1A36E2EB1C432D},
            {"1e23", 0x44B52D02C7E14AF6},
            {"Inf", 0x7FF0000000000000},
            {"inf", 0x7FF0000000000000},
            {"INF", 0x7FF0000000000000},
            {"+Inf", 0x7FF0000000000000},
            {"-inf", 0xFFF0000000000000},
            {"Nan", 0xFFF8000000000000},
            {"nan", 0xFFF8000000000000},
            {"NaN", 0xFFF8000000000000},
            {"-nan", 0xFFF8000000000000},
            {"+NAN", 0xFFF8000000000000},
            {"9007199254740993", 0x4340000000000000},
            {"9007199254740995", 0x4340000000000002},
            {"12345678901234567890", 0x43E56A95319D63E1},
            {"1180591620717411958784", 0x4450000000000003},
            {Repeat('1', 255), 0x74AE4F73E8771B5B},
            {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
            {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF},
            {"1.7976931348623159e308", 0x7FF0000000000000},
            {"1e309", 0x7FF0000000000000},
            {"1e400", 0x7FF0000000000000},
            {"1e999999999", 0x7FF0000000000000},
            {"-1e309", 0xFFF0000000000000},
            {"1e308", 0x7FE1CCF385EBC8A0},
            {"2.2250738585072014e-308", 0x0010000000000000},
            {"2.2250738585072009e-308", 0x000FFFFFFFFFFFFF},
            {"4.9e-324", 0x0000000000000001},
            {"2.5e-324", 0x0000000000000001},
            {"3e-324", 0x0000000000000001},
            {"2.4e-324", 0x0000000000000000},
            {"1e-400", 0x0000000000000000},
            {"1e-467", 0x0000000000000000},
            {"123e-1001", 0x0000000000000000},
            {"0e5000", 0x0000000000000000},
            {"-1e-400", 0x8000000000000000},
            {"\t1.5\r\n", 0x3FF8000000000000},
            {"1.5\0xyz"s, 0x3FF8000000000000},
            {"0." + Repeat('0', 253), 0x0000000000000000},
        },
        kWindow);
}

// The fixed-precision method lands one unit away from the nearest binary64 (in the comments).
TEST(ReadReal, NextToNearest) {
    ExpectReads(
        {
            {"1e126", 0x5A17A2ECC414A040},                   // 0x5A17A2ECC414A03F
            {"5e125", 0x5A07A2ECC414A040},                   // 0x5A07A2ECC414A03F
            {"852713.59044", 0x412A05D32E4E26D4},            // 0x412A05D32E4E26D5
            {"2.2250738585072011e-308", 0x0010000000000000}, // 0x000FFFFFFFFFFFFF
            {"12e-309", 0x0008A1015CEBE430},                 // 0x0008A1015CEBE42F
            {"2.4703282292062328e-324", 0x0000000000000000}, // 0x0000000000000001
        },
        kWindow);
}

TEST(ReadReal, RefusedTexts) {
    ExpectRefused(
        {
            "",
            "+",
            "-",
            "1e",
            "Infinity",
            "In",
            "Nan1",
            "0x1A",
            "1_000",
            "1,5",
            "1..5",
            "1.5.",
            "--1",
            "+-1",
            "- 5",
            "1e+-5",
            "1e5e5",
            "1 000",
            " 1",
            "1 ",
            "\xA0"
            "1",
            "\xC2\xA0"
            "1",
            "0." + Repeat('0', 254),
            "\0"
            "1"s,
            "1e5.",
            "1\t5",
        },
        kWindow);
}

// Exact values spelled with long digit runs and far-off exponents: the digit positions and
// the exponent must cancel, and the exponent digits saturate only on their value.
TEST(ReadReal, DigitPositionsAndExponentCancel) {
    ExpectReads(
        {
            {"0." + Repeat('0', 200) + "1e201", 0x3FF0000000000000},
            {"1" + Repeat('0', 200) + "e-200", 0x3FF0000000000000},
            {"1e00000000000000000000000001", 0x4024000000000000},
            {"1e-99999999999999999999", 0x0000000000000000},
            // 2^32: an exponent kept in 32 bits would wrap to 0 here.
            {"1e4294967296", 0x7FF0000000000000},
            {"1e-4294967296", 0x0000000000000000},
            {"-1e99999999999999999999", 0xFFF0000000000000},
            {"2e308", 0x7FF0000000000000}, // 2^1024 and up: the exponent field would be 2047
            {"1e" + Repeat('0', 252) + "5", 0x40F86A0000000000}, // 255 bytes
            {"\t" + Repeat('1', 255) + "\n", 0x74AE4F73E8771B5B},
            // 19 nines and a 5 round M up to 10^19: exactly 10^20 = 5^20 x 2^20.
            {"99999999999999999995", 0x4415AF1D78B58C40},
            // 2^70 - 1: the significand rounds up to 2^53, which carries into the exponent.
            {"1180591620717411303423", 0x4450000000000000},
        },
        kWindow);
}

// Near 2^60 the binary64 values lie 256 apart, so M (19 integer digits, read exactly) decides
// the bits. 2^60 + 384 is halfway between 2^60 + 256 and 2^60 + 512 (ties up to the even one),
// 2^60 + 640 halfway between 2^60 + 512 and 2^60 + 768 (ties down). A 20th digit of 5 alone
// rounds M to even; any nonzero digit after it rounds M up.
TEST(ReadReal, TwentiethDigitRoundsM) {
    ExpectReads(
        {
            {"1152921504606847359.5", 0x43B0000000000002},       // odd M up to the tie
            {"1152921504606847616.5", 0x43B0000000000002},       // even M stays on the tie
            {"1152921504606847616.5000001", 0x43B0000000000003}, // S lifts M past it
            {"1152921504606847616.4999999", 0x43B0000000000002},
            // Near 10^19 the values lie 2048 apart, 10^19 being 0x43E158E460913D00. M is
            // 1000000000000000307 with R = 4: 10^19 + 3070 is nearer 10^19 + 2048 than
            // 10^19 + 4096 (10^19 + 3074.9 would not be). Fraction digits past the 20th neither
            // lift M nor move the exponent.
            {"10000000000000003074.9", 0x43E158E460913D01},
        },
        kWindow);
}

TEST(ReadReal, DecimalCommaFormat) {
    ExpectReads({{"1,5", 0x3FF8000000000000}, {" -1,5e1 ", 0xC02E000000000000}}, kComma);
    ExpectRefused({"1.5", "1,5,3", ",5.", "1 5"}, kComma);
    // A blank decimal mark reads as "." before the ends are trimmed, so it is never trimmed.
    const NumberFormat blankMark{' ', '.'};
    ExpectReads({{" 5", 0x3FE0000000000000}, {"5 ", 0x4014000000000000}}, blankMark);
}

TEST(ReadReal, LengthAndMarksRefuseTextsTheSyntaxWouldTake) {
    ExpectRefused({"1e" + Repeat('0', 253) + "5"}, kWindow); // 256 bytes
    // A group mark the syntax itself uses still refuses every text that holds it.
    const NumberFormat dashGroups{'.', '-'};
    ExpectReads({{"5", 0x4014000000000000}, {"1e3", 0x408F400000000000}}, dashGroups);
    ExpectRefused({"-5", "1e-3"}, dashGroups);
}

TEST(PowerOfTen, NamedEntriesAndProducts) {
    using numtext::internal::PowerOfTen;
    EXPECT_EQ(PowerOfTen(-5).power, numtext::internal::SmallPower[5]);
    EXPECT_EQ(PowerOfTen(36).power, numtext::internal::kCachedPowers[27]);
    EXPECT_EQ(PowerOfTen(5).power, numtext::internal::ExtMul(numtext::internal::kCachedPowers[26],
                                                             numtext::internal::SmallPower[13]));
}

// The stored powers, recomputed for every T: the grid entry 10^K at or just above T, times
// the SmallPower entry for 10^-(K - T) unless K = T, or that entry alone when K = 0.
TEST(PowerOfTen, EveryExponentFollowsTheGridAndSmallPowers) {
    using Kind = numtext::internal::PowerOfTenResult::Kind;
    for (int T = -999; T <= 999; ++T) {
        const auto grid = numtext::internal::CachedPower(T);
        const int delta = grid.K - T;
        const auto result = numtext::internal::PowerOfTen(T);
        if (delta < 0) {
            EXPECT_EQ(result.kind, Kind::Overflow) << T;
        } else if (delta >= numtext::internal::kSmallPowerCount) {
            EXPECT_EQ(result.kind, Kind::Underflow) << T;
        } else {
            const numtext::internal::ExtFloat expected =
                delta == 0 ? grid.power
                : grid.K == 0
                    ? numtext::internal::SmallPower[delta]
                    : numtext::internal::ExtMul(grid.power, numtext::internal::SmallPower[delta]);
            EXPECT_EQ(result.kind, Kind::Value) << T;
            EXPECT_EQ(result.power, expected) << T;
        }
    }
}

TEST(DecimalToBinary64, Ends) {
    using numtext::internal::DecimalToBinary64;
    EXPECT_EQ(DecimalToBinary64(false, 0, 999), 0x0000000000000000u);
    EXPECT_EQ(DecimalToBinary64(true, 0, 5), 0x8000000000000000u);
    EXPECT_EQ(DecimalToBinary64(true, 7, -1000), 0x8000000000000000u);
    EXPECT_EQ(DecimalToBinary64(false, 7, 1000), 0x7FF0000000000000u);
    EXPECT_EQ(DecimalToBinary64(true, 1, 433), 0xFFF0000000000000u);
    EXPECT_EQ(DecimalToBinary64(false, 10000000000000000000u, -468), 0x0000000000000000u);
    // 10^19 = 5^19 x 2^19 exactly; 10^19 - 1 needs 64 bits and rounds up to it.
    EXPECT_EQ(DecimalToBinary64(false, 10000000000000000000u, 0), 0x43E158E460913D00u);
    EXPECT_EQ(DecimalToBinary64(false, 9999999999999999999u, 0), 0x43E158E460913D00u);
    EXPECT_EQ(DecimalToBinary64(true, 1, 0), 0xBFF0000000000000u);
    // With T = 0, M itself is rounded: 2^63 + 2^11 + 0x3FF drops 0x3FF, below half, and keeps
    // the odd 2^52 + 1. A product with 10^0 would round M + 1 instead, a tie, up to even.
    EXPECT_EQ(DecimalToBinary64(false, 9223372036854778879u, 0), 0x43E0000000000001u);
    EXPECT_EQ(ReadReal("9223372036854778879", kFallback, kWindow), 0x43E0000000000001u);
}

// Integers below 2^53 are exact in binary64, however the text spells them.
TEST(ReadReal, IntegersBelowTwoToThe53ReadExactly) {
    std::mt19937_64 rng(53);
    for (int n = 0; n < 100000; ++n) {
        const std::uint64_t value = rng() >> (11 + rng() % 53);
        const bool negative = rng() % 2 == 0;
        std::string digits = Repeat('0', rng() % 4) + std::to_string(value);
        switch (rng() % 5) {
        case 0:
            break;
        case 1:
            digits += "e0";
            break;
        case 2:
            digits += ".000E-0";
            break;
        case 3:
            digits += "000e-3";
            break;
        case 4: {
            // The point moved left by k places and the exponent making up for it.
            const std::size_t k = rng() % (digits.size() + 1);
            digits.insert(digits.size() - k, ".");
            digits += "e" + std::to_string(k);
            break;
        }
        }
        const std::string text = (negative ? "-" : rng() % 2 ? "+" : "") + digits;
        const std::uint64_t expected = ExactBits(value) | (negative ? Binary64::kSignMask : 0);
        ASSERT_EQ(ReadReal(text, kFallback, kWindow), expected) << text;
    }
}

// Any finite binary64 written with its first 20 to 40 exact significant digits reads back to
// itself: the text is within 10^-19 of the value, the 19-digit rounding within 5 x 10^-19 and
// the powers and products a few units of 2^-64, all relative, far below the 2^-53 that a
// neighbour is away.
TEST(ReadReal, NearlyExactDecimalsOfRandomBinary64ReadBack) {
    std::mt19937_64 rng(1074);
    for (int n = 0; n < 20000; ++n) {
        std::uint64_t bits = rng();
        if (n % 4 == 0) // extra weight on the subnormal and the smallest normal binades
            bits &= 0x801FFFFFFFFFFFFF;
        if (!Binary64::IsFinite(bits))
            continue;
        const std::uint32_t field = Binary64::Exponent(bits);
        const std::uint64_t m =
            Binary64::Fraction(bits) | (field != 0 ? std::uint64_t{1} << 52 : 0);
        const int j = (field != 0 ? static_cast<int>(field) : 1) - 1075;
        std::string text = Binary64::Sign(bits) ? "-" : "";
        if (m == 0) {
            text += "0e" + std::to_string(static_cast<int>(rng() % 1000) - 500);
        } else {
            // m x 2^j = m x 2^j x 10^0 for j >= 0, and m x 5^-j x 10^j otherwise.
            const std::string digits = test_support::ExactDigits(m, j);
            const int exponent = (j < 0 ? j : 0) + static_cast<int>(digits.size()) - 1;
            const std::string kept = digits.substr(0, 20 + rng() % 21);
            text += kept.substr(0, 1) + "." + kept.substr(1) + "e" + std::to_string(exponent);
        }
        ASSERT_EQ(ReadReal(text, kFallback, kWindow), bits) << text;
    }
}

// Short texts over the characters of the syntax, padded with blanks and a NUL tail: the texts
// the reader accepts are exactly those the grammar matches, and the comma format reads the
// same texts with "," for "." the same way.
TEST(ReadReal, AcceptsExactlyTheGrammar) {
    const std::regex grammar(
        R"([+-]?(?:(?=[0-9.eE])[0-9]*(?:\.[0-9]*)?(?:[eE](?:[+-][0-9]*|[0-9]+))?)"
        R"(|[iI][nN][fF]|[nN][aA][nN]))");
    // Half of the characters are digits, so runs of eight (read at once) are common; the
    // bytes just outside "0" to "9" must break such a run.
    const std::string digits = "0123456789";
    const std::string others = "..eE++--iInNfFaA,x/:";
    const std::string fronts[] = {"", "", "\t", "\n\r"};
    const std::string backs[] = {"", "", "\r\n", "\0 x"s};
    std::mt19937_64 rng(1000);
    int accepted = 0;
    for (int n = 0; n < 200000; ++n) {
        std::string core;
        for (std::size_t length = rng() % 13; core.size() < length;)
            core += rng() % 2 ? digits[rng() % 10] : others[rng() % others.size()];
        const std::string front = fronts[rng() % 4], back = backs[rng() % 4];
        const auto bits = ReadReal(front + core + back, kWindow);
        ASSERT_EQ(bits.has_value(), std::regex_match(core, grammar)) << '"' << core << '"';
        accepted += bits.has_value();

        std::string comma = core;
        for (char &c : comma)
            c = c == '.' ? ',' : c == ',' ? '.' : c;
        ASSERT_EQ(ReadReal(front + comma + back, kComma), bits) << '"' << comma << '"';
    }
    EXPECT_GT(accepted, 10000); // the alphabet reaches the accepting paths often enough
}

// The reader takes usual texts on a short path and hands the rest to the full one. On texts
// of that shape the short path must answer whenever there are at most 19 digits (or the
// speed is lost without a trace), and whatever it answers the full path must give too.
// Fractions of 0 to 22 digits cross the length at which digits are read eight at a time.
TEST(ReadReal, UsualTextsReadTheSameOnBothPaths) {
    using numtext::kReadRealRefused;
    std::mt19937_64 rng(19);
    auto digits = [&rng](std::size_t n) {
        std::string s;
        while (s.size() < n)
            s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    for (int n = 0; n < 200000; ++n) {
        const std::size_t integerDigits = rng() % 13, fractionDigits = rng() % 23;
        const bool point = rng() % 4 != 0;
        std::string text = rng() % 4 == 0 ? "-" : rng() % 8 == 0 ? "+" : "";
        text += digits(integerDigits);
        if (point)
            text += '.' + digits(fractionDigits);
        if (rng() % 3 == 0 || (integerDigits == 0 && !point)) {
            text += "eE"[rng() % 2];
            if (rng() % 2 == 0)
                text += "+-"[rng() % 2];
            text += digits(1 + rng() % 4);
        }
        const std::uint64_t usual = numtext::internal::ReadUsualReal(text, kWindow);
        ASSERT_EQ(numtext::internal::ReadUsualRealDotSpace(text), usual) << text;
        const std::uint64_t any = numtext::internal::ReadAnyReal(text, kReadRealRefused, kWindow);
        ASSERT_NE(any, kReadRealRefused) << text;
        if (integerDigits + (point ? fractionDigits : 0) <= 19) {
            ASSERT_NE(usual, kReadRealRefused) << text;
        }
        if (usual != kReadRealRefused) {
            ASSERT_EQ(usual, any) << text;
        }
    }
}

// Random bytes of random lengths, NUL and bytes above 127 included: never a fault, the two
// forms agree, and a result is one of the patterns the reader builds.
TEST(ReadReal, RandomBytesGiveAValueOrARefusal) {
    std::mt19937_64 rng(255);
    const std::string digitsAndMarks = "0123456789.e-";
    for (int n = 0; n < 20000; ++n) {
        const std::size_t length = n % 100 == 0 ? 10000 + rng() % 5000 : rng() % 300;
        std::string text(length, '\0');
        const bool mostlyDigits = rng() % 2 == 0;
        for (char &c : text)
            c = mostlyDigits && rng() % 16 != 0 ? digitsAndMarks[rng() % digitsAndMarks.size()]
                                                : static_cast<char>(rng());
        const NumberFormat format = n % 3 == 0 ? kComma : kWindow;
        ASSERT_EQ(numtext::internal::ReadUsualRealDotSpace(text),
                  numtext::internal::ReadUsualReal(text, kWindow));
        const auto bits = ReadReal(text, format);
        ASSERT_EQ(ReadReal(text, 0x1234, format), bits.value_or(0x1234));
        if (!bits)
            continue;
        ASSERT_TRUE(!Binary64::IsNan(*bits) || *bits == Binary64::kDefaultNan) << std::hex << *bits;
        const std::string_view used = std::string_view(text).substr(0, text.find('\0'));
        ASSERT_EQ(used.find(format.GroupMark), std::string_view::npos);
    }
}

} // namespace
