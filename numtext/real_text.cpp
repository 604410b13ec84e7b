#include "real_text.h"

#include "binary64.h"
#include "real_digits.h"

#include <cstring>

namespace numtext {
namespace {

// Positional notation covers the decimal exponents -5 to 14: up to fifteen integer digits,
// or up to four zeros between the decimal mark and the first significant digit.
constexpr int kPositionalMinK = -5;
constexpr int kPositionalMaxK = 14;

} // namespace

std::size_t RealText(std::uint64_t bits, const NumberFormat &format, char *out) noexcept {
    if (!Binary64::IsFinite(bits)) {
        if (Binary64::Fraction(bits) != 0) {
            std::memcpy(out, "Nan", 3);
            return 3;
        }
        out[0] = Binary64::Sign(bits) ? '-' : '+';
        std::memcpy(out + 1, "Inf", 3);
        return 4;
    }

    const DecimalDigits decimal = RealDigits(bits);
    char digits[15];
    for (int i = 0; i < 15; ++i)
        digits[i] = static_cast<char>('0' + decimal.digits[i]);
    // Significant digits without the trailing zeros; zero keeps its one 0.
    int count = 15;
    while (count > 1 && decimal.digits[count - 1] == 0)
        --count;

    const bool negative = Binary64::Sign(bits);
    const char mark = format.DecimalMark;
    const int k = decimal.k;
    // The number is written after room for the sign; it is at most 21 characters.
    char *p = out + (negative ? 1 : 0);
    if (k >= 0 && k <= kPositionalMaxK) {
        // k + 1 integer digits, kept whole even where they end in zeros.
        const int integer_digits = k + 1;
        std::memcpy(p, digits, integer_digits);
        p += integer_digits;
        if (count > integer_digits) {
            *p++ = mark;
            std::memcpy(p, digits + integer_digits, count - integer_digits);
            p += count - integer_digits;
        }
    } else if (k < 0 && k >= kPositionalMinK) {
        *p++ = '0';
        *p++ = mark;
        for (int i = -k - 1; i > 0; --i)
            *p++ = '0';
        std::memcpy(p, digits, count);
        p += count;
    } else {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = mark;
            std::memcpy(p, digits + 1, count - 1);
            p += count - 1;
        }
        *p++ = 'E';
        int exponent = k;
        if (k < 0) {
            *p++ = '-';
            exponent = -k;
        }
        if (exponent >= 100)
            *p++ = static_cast<char>('0' + exponent / 100);
        if (exponent >= 10)
            *p++ = static_cast<char>('0' + exponent / 10 % 10);
        *p++ = static_cast<char>('0' + exponent % 10);
    }

    std::size_t length = static_cast<std::size_t>(p - out);
    if (negative) {
        // A minus in front of nothing but zeros and marks is dropped, so negative zero reads 0.
        bool zeros_only = true;
        for (const char *q = out + 1; q < p && zeros_only; ++q)
            zeros_only = *q == '0' || *q == mark || *q == format.GroupMark;
        if (zeros_only) {
            std::memmove(out, out + 1, length - 1);
            --length;
        } else {
            out[0] = '-';
        }
    }
    return length;
}

std::string RealText(std::uint64_t bits, const NumberFormat &format) {
    char text[kRealTextMax];
    return std::string(text, RealText(bits, format, text));
}

} // namespace numtext
