#include "real_text.h"

#include "binary64.h"
#include "real_digits.h"

#include <bit>
#include <cstring>

namespace numtext {
namespace {

// Positional notation covers the decimal exponents -5 to 14: up to fifteen integer digits,
// or up to four zeros between the decimal mark and the first significant digit.
constexpr int kPositionalMinK = -5;
constexpr int kPositionalMaxK = 14;

// Eight bytes as a word whose lowest byte comes first in memory, on any machine.
inline std::uint64_t LoadBytes(const std::uint8_t *p) noexcept {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{p[i]} << (8 * i);
    }
    return v;
}

inline void StoreBytes(std::uint64_t v, char *p) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<char>(v >> (8 * i));
    }
}

// Copies 1 to 32 bytes with at most two fixed-size moves that may overlap.
inline void CopyShort(char *to, const char *from, std::size_t n) noexcept {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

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

    // The fifteen digits as two words, digits 1 to 8 and 8 to 15 (the two share digit 8).
    const DecimalDigits decimal = RealDigits(bits);
    const std::uint64_t head = LoadBytes(decimal.digits.data());
    const std::uint64_t tail = LoadBytes(decimal.digits.data() + 7);
    // The number of digits up to the last nonzero one, the highest nonzero byte; zero keeps
    // its one 0.
    int count = 1;
    if (tail != 0)
        count = 15 - std::countl_zero(tail) / 8;
    else if (head != 0)
        count = 8 - std::countl_zero(head) / 8;
    // The digits as characters, followed by zeros far enough for the 16-byte moves below.
    constexpr std::uint64_t kZeroes = 0x3030303030303030;
    char digits[32] = {};
    StoreBytes(head + kZeroes, digits);
    StoreBytes(tail + kZeroes, digits + 7);

    // The number is laid out from text[1], leaving text[0] for the sign. Whole 16-byte
    // moves keep the code free of length-dependent loops; the length only moves the end p.
    const char mark = format.DecimalMark;
    const int k = decimal.k;
    char text[48];
    int p = 1;
    if (k >= 0 && k <= kPositionalMaxK) {
        // k + 1 integer digits, kept whole even where they end in zeros.
        const int integer_digits = k + 1;
        std::memcpy(text + p, digits, 16);
        p += integer_digits;
        if (count > integer_digits) {
            text[p] = mark;
            std::memcpy(text + p + 1, digits + integer_digits, 16);
            p += 1 + count - integer_digits;
        }
    } else if (k < 0 && k >= kPositionalMinK) {
        // "0", the mark, -k - 1 zeros, then the significant digits.
        text[p] = '0';
        text[p + 1] = mark;
        std::memcpy(text + p + 2, "0000", 4);
        p += 2 + (-k - 1);
        std::memcpy(text + p, digits, 16);
        p += count;
    } else {
        // One digit, the mark and the rest of the digits if any, "E", the exponent.
        text[p++] = digits[0];
        if (count > 1) {
            text[p] = mark;
            std::memcpy(text + p + 1, digits + 1, 16);
            p += count;
        }
        // "E", a "-" for a negative exponent, and its one to three digits; every character
        // is stored and the end moved past the ones that count, so that the sign and length
        // of the exponent cost no branch.
        text[p++] = 'E';
        text[p] = '-';
        p += k < 0 ? 1 : 0;
        const int exponent = k < 0 ? -k : k;
        text[p] = static_cast<char>('0' + exponent / 100);
        p += exponent >= 100 ? 1 : 0;
        text[p] = static_cast<char>('0' + exponent / 10 % 10);
        p += exponent >= 10 ? 1 : 0;
        text[p++] = static_cast<char>('0' + exponent % 10);
    }

    // A minus in front of nothing but zeros and marks is dropped. The marks are not digits
    // and a nonzero value's first digit is not 0, so that is negative zero alone, the one
    // value whose first digit is 0.
    const bool minus = Binary64::Sign(bits) && decimal.digits[0] != 0;
    text[0] = '-';
    const char *start = text + (minus ? 0 : 1);
    const std::size_t length = static_cast<std::size_t>(p - 1) + (minus ? 1 : 0);
    CopyShort(out, start, length);
    return length;
}

std::string RealText(std::uint64_t bits, const NumberFormat &format) {
    char text[kRealTextMax];
    return std::string(text, RealText(bits, format, text));
}

} // namespace numtext
