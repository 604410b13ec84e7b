/*
 * Checks the text RealText writes for the bit pattern of a binary64, first against fixed expected
 * strings and then against the digits RealDigits gives for random patterns. The random test cannot
 * know the expected string, so it parses the text back into significant digits and a decimal
 * exponent and compares those. The parser handles finite values only, so infinities and Nan are
 * compared as whole strings before it is called. Both overloads of RealText, the one returning a
 * string and the one filling a buffer, must agree.
 */
#include "numtext/real_text.h"

#include "numtext/internal/real_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using numtext::NumberFormat;
using numtext::RealText;

// Inputs are bit patterns rather than double literals, so negative zero, subnormals and particular
// NaN payloads are stated exactly.
struct Case {
    std::uint64_t bits;
    const char *text;
};

// Many rows sit where rounding or the notation changes. 0x430C6BF52633FFFF is 999999999999999.875,
// one step below 1E15; rounded to fifteen digits it carries into a sixteenth place, so it must
// already be in exponent form. At the small end 0.00001 is still positional while 1E-6 is not.
constexpr Case kCases[] = {
    {0x0000000000000000, "0"},
    {0x8000000000000000, "0"},
    {0x3FF0000000000000, "1"},
    {0xBFF0000000000000, "-1"},
    {0x3FF0000000000001, "1"},
    {0x4059000000000000, "100"},
    {0x3FE0000000000000, "0.5"},
    {0xBFE0000000000000, "-0.5"},
    {0x3FB999999999999A, "0.1"},
    {0x3FD3333333333334, "0.3"},
    {0x3FD5555555555555, "0.333333333333333"},
    {0x3FE5555555555555, "0.666666666666667"},
    {0x400921FB54442D18, "3.14159265358979"},
    {0x405EDD2F1A9FBE77, "123.456"},
    {0x402400000000001C, "10.0000000000001"},
    {0x40C81CD6C8B43958, "12345.678"},
    {0x42D6BCC41E900000, "100000000000000"},
    {0x42DC12218377DE40, "123456789012345"},
    {0xC2DC12218377DE40, "-123456789012345"},
    {0x42D6BCC41E8FFFFF, "100000000000000"},
    {0x430C6BF526340000, "1E15"},
    {0x430C6BF52633FFFF, "1E15"},
    {0x430C6BF526340028, "1.00000000000001E15"},
    {0x43118B54F22AEB00, "1.23456789012346E15"},
    {0x437B69B4BA630F35, "1.23456789012346E17"},
    {0x4341C37937E08000, "1E16"},
    {0x43E0000000000000, "9.22337203685478E18"},
    {0x444B1AE4D6E2EF50, "1E21"},
    {0x54B249AD2594C37D, "1E100"},
    {0x3F1A36E2EB1C432D, "0.0001"},
    {0x3EE4F8B588E368F1, "0.00001"},
    {0x3EEF75104D551D69, "0.000015"},
    {0x3EE9E40930267892, "0.0000123456789012345"},
    {0xBEE9E40930267892, "-0.0000123456789012345"},
    {0x3EE4F8B588E368F0, "0.00001"},
    {0x3EB0C6F7A0B5ED8D, "1E-6"},
    {0x3EB92A737110E454, "1.5E-6"},
    {0x3EE4F8A7CA737C05, "9.9999E-6"},
    {0x2B2BFF2EE48E0530, "1E-100"},
    {0x0000000000000001, "4.94065645841247E-324"},
    {0x8000000000000001, "-4.94065645841247E-324"},
    {0x0010000000000000, "2.2250738585072E-308"},
    {0x7FEFFFFFFFFFFFFF, "1.79769313486232E308"},
    {0xFFEFFFFFFFFFFFFF, "-1.79769313486232E308"},
    {0x7FF0000000000000, "+Inf"},
    {0xFFF0000000000000, "-Inf"},
    {0x7FF8000000000000, "Nan"},
    {0xFFF8000000000000, "Nan"},
    {0x7FF0000000000001, "Nan"},
    {0xFFFFFFFFFFFFFFFF, "Nan"},
};

TEST(RealText, EdgeCases) {
    const NumberFormat format{'.', ' '};
    for (const Case &c : kCases)
        EXPECT_EQ(RealText(c.bits, format), c.text) << std::hex << "0x" << c.bits;
}

TEST(RealText, CommaMarkInBothNotations) {
    const NumberFormat format{',', ' '};
    EXPECT_EQ(RealText(0x3FE0000000000000, format), "0,5");
    EXPECT_EQ(RealText(0x3EB92A737110E454, format), "1,5E-6");
    EXPECT_EQ(RealText(0xC004000000000000, format), "-2,5");
    // Four integer digits show that no thousands separator is put in, though the format has a
    // second character.
    EXPECT_EQ(RealText(0x40934A0000000000, format), "1234,5");
    EXPECT_EQ(RealText(0x8000000000000000, format), "0");
}

// Reads a finite text back into its significant digits and the decimal exponent of the
// first, checking the shape of the general format on the way.
::testing::AssertionResult ReadsBackAsDigits(const std::string &text, char mark, bool negative,
                                             const numtext::internal::DecimalDigits &expected) {
    auto fail = [&](const char *why) {
        return ::testing::AssertionFailure() << '"' << text << "\": " << why;
    };
    std::size_t i = 0;
    // Takes the digits at i and moves i past them; the result is empty when there are none, which
    // callers check where a digit is required.
    auto digit_run = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return text.substr(start, i - start);
    };
    if (negative != (i < text.size() && text[i] == '-'))
        return fail("sign");
    if (negative)
        ++i;
    const std::string integer = digit_run();
    std::string fraction;
    if (i < text.size() && text[i] == mark) {
        ++i;
        fraction = digit_run();
        // Rejects both a bare mark, as in "1.", and a padded fraction, as in "1.50".
        if (fraction.empty() || fraction.back() == '0')
            return fail("empty fraction or trailing zero");
    }
    const bool exponent_form = i < text.size() && text[i] == 'E';
    int exponent = 0;
    if (exponent_form) {
        ++i;
        const bool exponent_negative = i < text.size() && text[i] == '-';
        if (exponent_negative)
            ++i;
        const std::string exponent_digits = digit_run();
        // A plus sign leaves the run empty, so "1E+15" fails here, as do "1E05" and "1E0". The
        // limit of three digits also keeps std::stoi within range.
        if (exponent_digits.empty() || exponent_digits.size() > 3 || exponent_digits[0] == '0')
            return fail("exponent digits");
        exponent = std::stoi(exponent_digits) * (exponent_negative ? -1 : 1);
        if (integer.size() != 1 || integer == "0")
            return fail("mantissa must start with one nonzero digit");
    } else if (integer.empty() || (integer.size() > 1 && integer[0] == '0')) {
        return fail("integer digits");
    }
    if (i != text.size())
        return fail("stray characters");

    // Significant digits and the exponent of the first one.
    std::string digits = integer + fraction;
    // For "1234,5" the integer part has four digits, so k is 3. For "0.0001" k starts at 0 and the
    // loop drops four zeros, giving digits "1" and k = -4.
    int k = exponent + static_cast<int>(integer.size()) - 1;
    while (digits.size() > 1 && digits[0] == '0') {
        digits.erase(0, 1);
        --k;
    }
    // The expected digits lose their trailing zeros, since a fraction is written without them; one
    // digit is kept so that zero compares as "0".
    std::string want;
    for (std::uint8_t d : expected.digits)
        want += static_cast<char>('0' + d);
    while (want.size() > 1 && want.back() == '0')
        want.pop_back();
    if (want == "0") {
        if (text != "0")
            return fail("zero is written 0");
        return ::testing::AssertionSuccess();
    }
    // The text may have more digits than wanted only if the extra ones are zeros holding integer
    // places: "100" matches "1" with k = 2.
    if (digits.size() < want.size() || digits.substr(0, want.size()) != want ||
        digits.find_first_not_of('0', want.size()) != std::string::npos || k != expected.k)
        return fail("digits or exponent differ from RealDigits");
    // Positional form belongs to k from -5 to 14 and exponent form to the rest, so equality of the
    // two conditions is the failure.
    if (exponent_form == (expected.k >= -5 && expected.k <= 14))
        return fail("wrong notation for the exponent");
    return ::testing::AssertionSuccess();
}

// Every pattern writes a text of 1 to 22 characters that says the same as its digits.
TEST(RealText, RandomPatternsReadBackAsTheirDigits) {
    std::mt19937_64 rng(0x5EED0003);
    // Biased exponent fields for 2^-24 to 2^52, roughly 6E-8 to 4.5E15, which span both changes of
    // notation.
    std::uniform_int_distribution<int> near_positional(1023 - 24, 1023 + 52);
    const NumberFormat formats[] = {{'.', ' '}, {',', '.'}};
    for (int n = 0; n < 200000; ++n) {
        std::uint64_t bits = rng();
        // Keeps the random sign and fraction and replaces only the exponent field.
        if (n % 2 == 0) // exponents around the positional range and its edges
            bits = (bits & 0x800FFFFFFFFFFFFF) | (std::uint64_t(near_positional(rng)) << 52);
        // Clears 0 to 52 low bits; at 52 the whole fraction goes, leaving a power of two or, with
        // an all-ones exponent, an infinity.
        if (n % 16 == 1) // short expansions, which lose their trailing zeros
            bits &= ~std::uint64_t{0} << (rng() % 53);
        const NumberFormat &format = formats[n % 2];
        char buffer[numtext::kRealTextMax];
        const std::size_t length = RealText(bits, format, buffer);
        // Built from the returned length, so the test does not depend on a terminator in the
        // buffer.
        const std::string text(buffer, length);
        ASSERT_GE(length, 1u);
        ASSERT_LE(length, numtext::kRealTextMax);
        ASSERT_EQ(RealText(bits, format), text);
        const bool sign = (bits >> 63) != 0;
        if (((bits >> 52) & 0x7FF) == 0x7FF) {
            // A nonzero fraction means NaN, which is written without a sign whatever the top bit
            // says.
            const char *special = (bits & 0xFFFFFFFFFFFFF) != 0 ? "Nan" : sign ? "-Inf" : "+Inf";
            ASSERT_EQ(text, special);
            continue;
        }
        // Negative zero is written "0", so its sign bit must not make the parser expect a minus.
        const bool zero = (bits & 0x7FFFFFFFFFFFFFFF) == 0;
        ASSERT_TRUE(ReadsBackAsDigits(text, format.DecimalMark, sign && !zero,
                                      numtext::internal::RealDigits(bits)))
            << std::hex << "0x" << bits;
    }
}

} // namespace
