#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

namespace numtext {

// Written as C's "%a" writes a binary64: the significand's leading bit as a digit, the 52
// fraction bits as 13 hex digits, and the exponent of that leading bit.
std::size_t HexFloatText(std::uint64_t bits, char *out) noexcept {
    if (!Binary64::IsFinite(bits))
        return internal::NonFiniteText(bits, out);
    char *p = out;
    if (Binary64::Sign(bits))
        *p++ = '-';
    const std::uint32_t field = Binary64::Exponent(bits);
    std::uint64_t fraction = Binary64::Fraction(bits);
    *p++ = '0';
    *p++ = 'x';
    *p++ = field != 0 ? '1' : '0';
    if (fraction != 0) {
        *p++ = '.';
        // Trailing zero digits go; what is left is written from its top digit down.
        int digits = 13;
        while ((fraction & 0xF) == 0) {
            fraction >>= 4;
            --digits;
        }
        for (int d = digits - 1; d >= 0; --d)
            *p++ = "0123456789abcdef"[(fraction >> (4 * d)) & 0xF];
    }
    *p++ = 'p';
    // Zeros have the exponent +0; subnormals share the smallest normal exponent.
    int exponent = 0;
    if (field != 0 || fraction != 0)
        exponent = (field != 0 ? static_cast<int>(field) : 1) - Binary64::kBias;
    *p++ = exponent < 0 ? '-' : '+';
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *p++ = digits[--count];
    return static_cast<std::size_t>(p - out);
}

std::string HexFloatText(std::uint64_t bits) {
    return internal::StringForm<kHexFloatTextMax>(
        [bits](char *out) { return HexFloatText(bits, out); });
}

} // namespace numtext
