/*
 * Checks the fixed-width hex and binary lines of a 64-bit pattern, the mapping from a column back
 * to a bit, the texts for single bits and for the three fields of a double, and the flags of a
 * 64-bit addition. Tables pin chosen cases, and random loops with fixed seeds then compare results
 * with values worked out bit by bit or by checked arithmetic. The two lines share one layout of
 * ten columns a byte, so a change of spacing in one must be matched in the other and in the column
 * mapping. Functions that fill a caller's buffer are held to the same text as those returning
 * strings.
 */
#include "views/views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace views;

constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFF;

// A byte takes ten columns: seven spaces, its pair and one space. The last byte has no space after
// it, hence 8 * 10 - 1 = 79 characters.
TEST(HexLine, Table) {
    const struct {
        std::uint64_t pattern;
        const char *line;
    } cases[] = {
        {0, "       00        00        00        00        00        00        00        00"},
        {kAllOnes,
         "       FF        FF        FF        FF        FF        FF        FF        FF"},
        {1, "       00        00        00        00        00        00        00        01"},
        {0x8000000000000000,
         "       80        00        00        00        00        00        00        00"},
        {0x0123456789ABCDEF,
         "       01        23        45        67        89        AB        CD        EF"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HexLine(c.pattern), c.line);
        EXPECT_EQ(HexLine(c.pattern).size(), 79u);
    }
}

// Sixteen groups of four digits, each followed by a space, the last one included: 16 * 5 = 80
// characters, one more than the hex line.
TEST(BinaryLine, Table) {
    const struct {
        std::uint64_t pattern;
        const char *line;
    } cases[] = {
        {0, "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 "},
        {kAllOnes,
         "1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 1111 "},
        {1, "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0001 "},
        {0x8000000000000000,
         "1000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 "},
        {0x0123456789ABCDEF,
         "0000 0001 0010 0011 0100 0101 0110 0111 1000 1001 1010 1011 1100 1101 1110 1111 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BinaryLine(c.pattern), c.line);
}

// In each five columns the fifth is a space and gives -1, as does a column outside the line.
// Elsewhere the spaces already passed are taken off: column 73 has 14 before it, so it is digit 59
// from the left and bit 63 - 59 = 4.
TEST(BinaryLineBit, Table) {
    const struct {
        int column, bit;
    } cases[] = {
        {0, 63}, {3, 60}, {4, -1}, {5, 59},  {8, 56},  {9, -1},  {10, 55},
        {73, 4}, {75, 3}, {78, 0}, {79, -1}, {80, -1}, {-1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BinaryLineBit(c.column), c.bit) << c.column;
}

// The column of each digit, read back from the line of a pattern with just that bit set.
TEST(BinaryLineBit, NamesTheDigitOfEachBit) {
    // The line holds a single 1, so its position is the column of that bit, and the mapping has to
    // lead back from there.
    for (int bit = 0; bit < 64; ++bit) {
        const std::string line = BinaryLine(std::uint64_t{1} << bit);
        EXPECT_EQ(BinaryLineBit(static_cast<int>(line.find('1'))), bit);
    }
    // In the line for 0 anything that is not a space is a digit, so a negative result is required
    // at the spaces and forbidden elsewhere. With the loop above, this settles all 80 columns.
    for (int column = 0; column < 80; ++column)
        EXPECT_EQ(BinaryLineBit(column) < 0, BinaryLine(0)[column] == ' ') << column;
}

// Exponent bits are numbered from 0 within their field, so bit 62 is 62 - 52 = 10, while fraction
// bits keep their own number. Bit 63 alone has two weights, since a signed reading counts it as
// negative.
TEST(BitName, Table) {
    const struct {
        int bit;
        const char *name;
    } cases[] = {
        {63, "Bit 63 : signe ; poids 2^63 (non signé) ou -2^63 (signé)"},
        {62, "Bit 62 : exposant, bit 10 sur 11 ; poids 2^62"},
        {52, "Bit 52 : exposant, bit 0 sur 11 ; poids 2^52"},
        {51, "Bit 51 : mantisse, bit 51 sur 52 ; poids 2^51"},
        {0, "Bit 0 : mantisse, bit 0 sur 52 ; poids 2^0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BitName(c.bit), c.name);
}

// Most patterns have just the named bit set or just that bit clear, so reading a neighbouring bit
// would give the wrong digit. The rows at 52 and 51 pin the border between the two fields.
TEST(BitSpokenName, FieldAndValue) {
    const struct {
        std::uint64_t pattern;
        int bit;
        const char *name;
    } cases[] = {
        {0x8000000000000000, 63, "bit 63, signe, 1"},
        {0x7FFFFFFFFFFFFFFF, 63, "bit 63, signe, 0"},
        {0x0010000000000000, 52, "bit 52, exposant, 1"},
        {0x4000000000000000, 62, "bit 62, exposant, 1"},
        {0xFFEFFFFFFFFFFFFF, 52, "bit 52, exposant, 0"},
        {0x0008000000000000, 51, "bit 51, mantisse, 1"},
        {0x0000000000000001, 0, "bit 0, mantisse, 1"},
        {0xFFFFFFFFFFFFFFFE, 0, "bit 0, mantisse, 0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BitSpokenName(c.pattern, c.bit), c.name);
}

// The bare digits are bit 63 down to bit 0, each the value of its bit.
TEST(BinaryDigits, EachDigitIsItsBit) {
    std::mt19937_64 rng(6464);
    for (int n = 0; n < 20000; ++n) {
        // The random shift, 0 to 63, also gives patterns with long runs of leading zeros, which
        // unshifted draws would hardly ever contain.
        const std::uint64_t pattern = rng() >> (rng() % 64);
        // Exactly the room for the digits, with none for a terminator, so the buffer is read by
        // index and not as a C string.
        char digits[kBinaryDigitsLength];
        BinaryDigits(pattern, digits);
        for (std::size_t i = 0; i < kBinaryDigitsLength; ++i)
            ASSERT_EQ(digits[i], '0' + ((pattern >> (63 - i)) & 1))
                << std::hex << pattern << " " << i;
    }
}

// Byte k (k = 0 the most significant) in columns 10k+1 .. 10k+10 of the binary line, its
// hex pair in columns 10k+8 and 10k+9 of the hex line; nothing else but spaces there.
TEST(HexAndBinaryLines, EveryByteStandsUnderItsHexPair) {
    std::mt19937_64 rng(7110);
    for (int n = 0; n < 20000; ++n) {
        const std::uint64_t pattern = rng();
        const std::string hex = HexLine(pattern);
        const std::string binary = BinaryLine(pattern);
        ASSERT_EQ(hex.size(), 79u);
        ASSERT_EQ(binary.size(), 80u);
        for (int k = 0; k < 8; ++k) {
            const unsigned byte = (pattern >> (56 - 8 * k)) & 0xFF;
            // Columns are counted from 1 in the description above and from 0 in the strings, hence
            // the - 1. For k = 2, column 8 is index 27.
            const auto column = [k](int c) { return static_cast<std::size_t>(10 * k + c - 1); };
            std::string expected_bits;
            // Builds the ten columns of one byte, highest bit first, with a space after bit 4 and
            // one at the end: A5 becomes "1010 0101 ".
            for (int bit = 7; bit >= 0; --bit) {
                expected_bits += ((byte >> bit) & 1) ? '1' : '0';
                if (bit == 4)
                    expected_bits += ' ';
            }
            expected_bits += ' ';
            ASSERT_EQ(binary.substr(column(1), 10), expected_bits) << std::hex << pattern;
            ASSERT_EQ(hex.substr(column(1), 7), "       ");
            ASSERT_EQ(hex[column(8)], "0123456789ABCDEF"[byte >> 4]) << std::hex << pattern;
            ASSERT_EQ(hex[column(9)], "0123456789ABCDEF"[byte & 15]) << std::hex << pattern;
            // The last pair ends the 79-character line, so there is no tenth column to look at for
            // k = 7.
            if (k < 7) {
                ASSERT_EQ(hex[column(10)], ' ');
            }
        }
    }
}

// The fraction is printed as a decimal integer after "1.", not as the value of the significand:
// 1.5 has the fraction 0x8000000000000 = 2251799813685248 and reads 1.2251799813685248. A zero
// exponent field is shown as 2^-1023 with the same leading 1, for zero and subnormals alike. With
// a full field, the sign bit picks + oo or - oo and has no effect on the NaN text.
TEST(Binary64Boxes, Table) {
    const struct {
        std::uint64_t pattern;
        const char *sign, *exponent, *fraction;
    } cases[] = {
        {0, "S\n0", "Exposant\n2^-1023", "Mantisse\n1.0"},
        {0x3FF0000000000000, "S\n0", "Exposant\n2^0", "Mantisse\n1.0"},
        {0x3FF8000000000000, "S\n0", "Exposant\n2^0", "Mantisse\n1.2251799813685248"},
        {0x3FE0000000000000, "S\n0", "Exposant\n2^-1", "Mantisse\n1.0"},
        {0x4000000000000000, "S\n0", "Exposant\n2^1", "Mantisse\n1.0"},
        {0x7FEFFFFFFFFFFFFF, "S\n0", "Exposant\n2^1023", "Mantisse\n1.4503599627370495"},
        {0x8000000000000000, "S\n1", "Exposant\n2^-1023", "Mantisse\n1.0"},
        {0x0000000000000001, "S\n0", "Exposant\n2^-1023", "Mantisse\n1.1"},
        {0x000FFFFFFFFFFFFF, "S\n0", "Exposant\n2^-1023", "Mantisse\n1.4503599627370495"},
        {0xBFF0000000000000, "S\n1", "Exposant\n2^0", "Mantisse\n1.0"},
        {0x7FF0000000000000, "S\n0", "Exposant\nHors gamme", "Mantisse\n+ oo"},
        {0xFFF0000000000000, "S\n1", "Exposant\nHors gamme", "Mantisse\n- oo"},
        {0x7FF8000000000000, "S\n0", "Exposant\nHors gamme", "Mantisse\nNot a Number"},
        {0x7FF0000000000001, "S\n0", "Exposant\nHors gamme", "Mantisse\nNot a Number"},
        {kAllOnes, "S\n1", "Exposant\nHors gamme", "Mantisse\nNot a Number"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SignBox(c.pattern), c.sign) << std::hex << c.pattern;
        EXPECT_EQ(ExponentBox(c.pattern), c.exponent) << std::hex << c.pattern;
        EXPECT_EQ(FractionBox(c.pattern), c.fraction) << std::hex << c.pattern;
        // The value functions give the second line alone.
        EXPECT_EQ("S\n" + SignValue(c.pattern), c.sign);
        EXPECT_EQ("Exposant\n" + ExponentValue(c.pattern), c.exponent);
        EXPECT_EQ("Mantisse\n" + FractionValue(c.pattern), c.fraction);
    }
}

// The buffer forms give the string forms' texts, and write nothing past their room: a
// canary byte after the room stays as it was.
TEST(BufferForms, EqualTheStringFormsWithinTheirRoom) {
    // Static, so the lambda can use it without a capture even where EXPECT_EQ takes it by
    // reference.
    static constexpr char kCanary = '#';
    // Runs one writer on a buffer one byte larger than its room and returns the part it reports as
    // written. The text is cut by that length, so no terminator is expected from the writer.
    const auto written = [](std::size_t room, auto &&write) {
        std::string buffer(room + 1, kCanary);
        const std::size_t length = write(buffer.data());
        EXPECT_EQ(buffer[room], kCanary);
        EXPECT_LE(length, room);
        return buffer.substr(0, length);
    };
    std::vector<std::uint64_t> patterns = {0,
                                           kAllOnes,
                                           1,
                                           0x8000000000000000,
                                           0x0123456789ABCDEF,
                                           0x7FEFFFFFFFFFFFFF,
                                           0x000FFFFFFFFFFFFF,
                                           0x7FF0000000000000,
                                           0xFFF0000000000000,
                                           0x7FF8000000000000};
    std::mt19937_64 rng(1212);
    // Shifted draws add small values to the edge patterns, so the exponent and fraction texts vary
    // in length.
    for (int n = 0; n < 5000; ++n)
        patterns.push_back(rng() >> (rng() % 64));
    for (const std::uint64_t p : patterns) {
        SCOPED_TRACE(p);
        // The length of a hex or binary line is fixed, so the comma expression drops whatever the
        // call gives and passes the constant on. The box values below vary in length and return it
        // themselves.
        EXPECT_EQ(
            written(kHexLineLength, [p](char *out) { return HexLine(p, out), kHexLineLength; }),
            HexLine(p));
        EXPECT_EQ(written(kBinaryLineLength,
                          [p](char *out) { return BinaryLine(p, out), kBinaryLineLength; }),
                  BinaryLine(p));
        EXPECT_EQ(written(kBoxValueRoom, [p](char *out) { return SignValue(p, out); }),
                  SignValue(p));
        EXPECT_EQ(written(kBoxValueRoom, [p](char *out) { return ExponentValue(p, out); }),
                  ExponentValue(p));
        EXPECT_EQ(written(kBoxValueRoom, [p](char *out) { return FractionValue(p, out); }),
                  FractionValue(p));
    }
}

// Carry and signed overflow are independent, and the rows show all four pairings. INT64_MIN twice
// is 2^64 unsigned, which carries and leaves 0, and -2^64 signed, which overflows, so CF, OF and
// ZF are set together.
TEST(SumFlags, Table) {
    const struct {
        std::int64_t a, b;
        const char *line;
    } cases[] = {
        {0, 0, "  CF = 0, OF = 0, ZF = 1, SF = 0"},
        {-1, 1, "  CF = 1, OF = 0, ZF = 1, SF = 0"},
        {INT64_MAX, 1, "  CF = 0, OF = 1, ZF = 0, SF = 1"},
        {INT64_MIN, -1, "  CF = 1, OF = 1, ZF = 0, SF = 0"},
        {5, -3, "  CF = 1, OF = 0, ZF = 0, SF = 0"},
        {-3, 2, "  CF = 0, OF = 0, ZF = 0, SF = 1"},
        {INT64_MIN, INT64_MIN, "  CF = 1, OF = 1, ZF = 1, SF = 0"},
        {-1, -1, "  CF = 1, OF = 0, ZF = 0, SF = 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlagsLine(SumFlags(c.a, c.b)), c.line) << c.a << " + " << c.b;
}

// The braces fill the fields by position, in the order CF, OF, ZF, SF, so reordering the struct
// would change what these values mean.
TEST(SumFlags, EachFlagInItsPlace) {
    // -1 + 1: carry and zero only.
    EXPECT_EQ(SumFlags(-1, 1), (Flags{true, false, true, false}));
    // INT64_MAX + 1: overflow and sign only.
    EXPECT_EQ(SumFlags(INT64_MAX, 1), (Flags{false, true, false, true}));
    // Goes through all 16 combinations, even those no addition can give, such as ZF with SF,
    // because the line is plain formatting of four independent values.
    for (int bits = 0; bits < 16; ++bits) {
        const Flags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        const auto digit = [](bool flag) { return flag ? "1" : "0"; };
        EXPECT_EQ(FlagsLine(f), std::string("  CF = ") + digit(f.CF) + ", OF = " + digit(f.OF) +
                                    ", ZF = " + digit(f.ZF) + ", SF = " + digit(f.SF));
    }
}

// Against the compiler's own overflow arithmetic, over random pairs biased toward the
// places where the flags change: equal signs, near-opposite values, the ends of the range.
TEST(SumFlags, MatchesCheckedArithmeticOnRandomPairs) {
    std::mt19937_64 rng(2300);
    const std::int64_t edges[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1};
    for (int n = 0; n < 200000; ++n) {
        // A shift of one or more clears the top bit, so most draws are not negative. The cases
        // below bring in the signs and sums that would otherwise be rare; n % 4 == 0 keeps the
        // pair as drawn.
        std::int64_t a = static_cast<std::int64_t>(rng() >> (rng() % 64));
        std::int64_t b = static_cast<std::int64_t>(rng() >> (rng() % 64));
        switch (n % 4) {
        case 1:
            // Makes the sum exactly zero, with a carry unless a is 0. The negation is done
            // unsigned because negating INT64_MIN as a signed value would overflow.
            b = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a));
            break;
        case 2:
            // The modulus has to match the number of entries in edges.
            a = edges[rng() % 7];
            break;
        case 3:
            a = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a));
            break;
        }
        std::uint64_t unsigned_sum;
        std::int64_t signed_sum;
        // Both builtins return whether the exact sum failed to fit the result type and store the
        // wrapped sum either way, so unsigned_sum and signed_sum hold the same 64 bits.
        const bool carry = __builtin_add_overflow(static_cast<std::uint64_t>(a),
                                                  static_cast<std::uint64_t>(b), &unsigned_sum);
        const bool overflow = __builtin_add_overflow(a, b, &signed_sum);
        const Flags f = SumFlags(a, b);
        ASSERT_EQ(f.CF, carry) << a << " + " << b;
        ASSERT_EQ(f.OF, overflow) << a << " + " << b;
        ASSERT_EQ(f.ZF, unsigned_sum == 0) << a << " + " << b;
        // The sign is that of the wrapped sum, not of the true one: INT64_MAX + 1 is stored as
        // INT64_MIN, so SF is expected to be set.
        ASSERT_EQ(f.SF, signed_sum < 0) << a << " + " << b;
    }
}

} // namespace
