// The writers of the further readings for any 64-bit pattern, each text read back to the same
// bits by a reader of its own: the exact text equals the value digit for digit, the shortest
// text lies inside the value's rounding interval (computed exactly), the round-trip text is
// taken back by the double entry's reader, the hex float, unsigned and octal texts name the
// pattern itself.

#include "fuzz_check.h"
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"
#include "support/big_natural.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using numtext::Binary64;

// A positive decimal 0.d1 d2 d3 ... x 10^(k + 1): digits without leading or trailing zeros,
// k the power of ten of the first digit. Empty digits for zero.
struct Decimal {
    std::string digits;
    int k = 0;
};

Decimal Normalized(std::string digits, int k) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    digits.erase(0, first);
    k -= static_cast<int>(first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, k};
}

// The exact value of m x 2^j, m not 0.
Decimal ExactOf(std::uint64_t m, int j) {
    const std::string s = test_support::ExactDigits(m, j);
    return Normalized(s, static_cast<int>(s.size()) - 1 + std::min(j, 0));
}

// -1, 0 or 1 as a is below, equal to or above b; both nonzero.
int Compare(const Decimal &a, const Decimal &b) {
    if (a.k != b.k)
        return a.k < b.k ? -1 : 1;
    const int c = a.digits.compare(b.digits); // no trailing zeros: a prefix is the smaller
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [-]digits[.digits][e(+|-)digits], as the decimal writers lay texts out; false otherwise.
bool ParseDecimal(std::string_view text, bool &negative, Decimal &value) {
    negative = !text.empty() && text[0] == '-';
    text.remove_prefix(negative);
    std::string digits;
    int point = -1;
    std::size_t i = 0;
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && point < 0)); ++i) {
        if (text[i] == '.')
            point = static_cast<int>(digits.size());
        else
            digits += text[i];
    }
    if (digits.empty() || point == 0 || point == static_cast<int>(digits.size()))
        return false;
    int exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' || i + 2 >= text.size() || (text[i + 1] != '+' && text[i + 1] != '-'))
            return false;
        const bool down = text[i + 1] == '-';
        for (i += 2; i < text.size(); ++i) {
            if (!IsDigit(text[i]) || exponent > 1000)
                return false;
            exponent = exponent * 10 + (text[i] - '0');
        }
        exponent = down ? -exponent : exponent;
    }
    const int integer_digits = point < 0 ? static_cast<int>(digits.size()) : point;
    value = Normalized(digits, integer_digits - 1 + exponent);
    return true;
}

// The magnitude of a finite nonzero pattern as m x 2^j.
void Parts(std::uint64_t bits, std::uint64_t &m, int &j) {
    const int e = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t f = bits & 0xFFFFFFFFFFFFF;
    m = e == 0 ? f : f | std::uint64_t{1} << 52;
    j = (e == 0 ? 1 : e) - 1075;
}

void CheckExact(std::uint64_t bits) {
    char buf[numtext::kExactTextMax];
    const std::size_t n = numtext::ExactText(bits, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kExactTextMax);
    const std::string_view text(buf, n);
    FUZZ_CHECK(numtext::ExactText(bits) == text);
    if (!Binary64::IsFinite(bits))
        return;
    bool negative = false;
    Decimal value;
    FUZZ_CHECK(ParseDecimal(text, negative, value));
    FUZZ_CHECK(text.find('e') == std::string_view::npos);
    FUZZ_CHECK(negative == Binary64::Sign(bits));
    std::uint64_t m;
    int j;
    Parts(bits, m, j);
    if (m == 0) {
        FUZZ_CHECK(value.digits.empty() && text == (negative ? "-0" : "0"));
        return;
    }
    const Decimal exact = ExactOf(m, j);
    FUZZ_CHECK(value.digits == exact.digits && value.k == exact.k);
    FUZZ_CHECK(text.back() != '0' || text.find('.') == std::string_view::npos);
}

// A correctly rounding reader takes the text to these bits: it lies strictly between the
// midpoints to the neighbours, or on one of them when the pattern's last bit is 0.
void CheckShortest(std::uint64_t bits) {
    char buf[numtext::kShortestTextMax];
    const std::size_t n = numtext::ShortestText(bits, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kShortestTextMax);
    const std::string_view text(buf, n);
    FUZZ_CHECK(numtext::ShortestText(bits) == text);
    if (!Binary64::IsFinite(bits))
        return;
    bool negative = false;
    Decimal value;
    FUZZ_CHECK(ParseDecimal(text, negative, value));
    FUZZ_CHECK(negative == Binary64::Sign(bits));
    std::uint64_t m;
    int j;
    Parts(bits, m, j);
    if (m == 0) {
        FUZZ_CHECK(value.digits.empty());
        return;
    }
    // No bound on the digits: a large integer is written positionally with all of its own.
    FUZZ_CHECK(!value.digits.empty());
    // The gap below is half as wide at a power of two, where the exponent steps down.
    const bool narrow_below = (bits & 0xFFFFFFFFFFFFF) == 0 && (bits >> 52 & 0x7FF) > 1;
    const Decimal low = narrow_below ? ExactOf(4 * m - 1, j - 2) : ExactOf(2 * m - 1, j - 1);
    const Decimal high = ExactOf(2 * m + 1, j - 1);
    const bool even = (m & 1) == 0;
    const int below = Compare(value, low), above = Compare(value, high);
    FUZZ_CHECK(below > 0 || (below == 0 && even));
    FUZZ_CHECK(above < 0 || (above == 0 && even));
}

// The double entry reads the round-trip text back to the bits, and the text has at most 17
// significant digits.
void CheckRoundTrip(std::uint64_t bits) {
    char buf[numtext::kRoundTripTextMax];
    const std::size_t n = numtext::RoundTripText(bits, buf);
    FUZZ_CHECK(n <= numtext::kRoundTripTextMax);
    const auto as_string = numtext::RoundTripText(bits);
    FUZZ_CHECK(as_string.has_value() == (n != 0));
    if (n == 0)
        return;
    const std::string_view text(buf, n);
    FUZZ_CHECK(*as_string == text);
    const auto back = numtext::ReadReal(text, numtext::NumberFormat{});
    FUZZ_CHECK(back.has_value() && *back == bits);
    if (!Binary64::IsFinite(bits))
        return;
    bool negative = false;
    Decimal value;
    FUZZ_CHECK(ParseDecimal(text, negative, value));
    FUZZ_CHECK(negative == Binary64::Sign(bits) && value.digits.size() <= 17);
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// [-]0x(1|0)[.hex]p(+|-)digits, its bits rebuilt: the digits after the point are the
// fraction field, the exponent the unbiased one.
void CheckHexFloat(std::uint64_t bits) {
    char buf[numtext::kHexFloatTextMax];
    const std::size_t n = numtext::HexFloatText(bits, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kHexFloatTextMax);
    std::string_view text(buf, n);
    FUZZ_CHECK(numtext::HexFloatText(bits) == text);
    if (!Binary64::IsFinite(bits))
        return;
    const bool negative = text.starts_with('-');
    text.remove_prefix(negative);
    FUZZ_CHECK(text.size() >= 6 && text.starts_with("0x") && (text[2] == '0' || text[2] == '1'));
    const bool normal = text[2] == '1';
    text.remove_prefix(3);
    std::uint64_t fraction = 0;
    int places = 0;
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        for (; !text.empty() && HexValue(text[0]) >= 0; text.remove_prefix(1), ++places)
            fraction = fraction << 4 | static_cast<std::uint64_t>(HexValue(text[0]));
        FUZZ_CHECK(places >= 1 && places <= 13 && (fraction & 15) != 0);
    }
    fraction <<= 4 * (13 - places);
    FUZZ_CHECK(text.size() >= 3 && text[0] == 'p' && (text[1] == '+' || text[1] == '-'));
    int exponent = 0;
    for (const char c : text.substr(2)) {
        FUZZ_CHECK(IsDigit(c) && exponent < 10000);
        exponent = exponent * 10 + (c - '0');
    }
    exponent = text[1] == '-' ? -exponent : exponent;
    std::uint64_t field = 0;
    if (normal) {
        FUZZ_CHECK(exponent >= -1022 && exponent <= 1023);
        field = static_cast<std::uint64_t>(exponent + 1023);
    } else {
        FUZZ_CHECK(exponent == (fraction == 0 ? 0 : -1022));
    }
    const std::uint64_t rebuilt = (negative ? Binary64::kSignMask : 0) | field << 52 | fraction;
    FUZZ_CHECK(rebuilt == bits);
}

void CheckIntegers(std::uint64_t bits) {
    char buf[numtext::kOctalTextMax + 1] = {'&'};
    const std::size_t n = numtext::OctalText(bits, buf + 1);
    FUZZ_CHECK(n >= 1 && n <= numtext::kOctalTextMax);
    FUZZ_CHECK(numtext::ReadInt64(std::string_view(buf, n + 1)) == static_cast<std::int64_t>(bits));

    char digits[numtext::kUnsignedTextMax];
    const std::size_t u = numtext::UnsignedText(bits, digits);
    FUZZ_CHECK(u >= 1 && u <= numtext::kUnsignedTextMax && (u == 1 || digits[0] != '0'));
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < u; ++i) {
        FUZZ_CHECK(IsDigit(digits[i]));
        value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    FUZZ_CHECK(value == bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::uint64_t bits = 0;
    if (size > 0)
        std::memcpy(&bits, data, size < 8 ? size : 8);
    CheckExact(bits);
    CheckShortest(bits);
    CheckRoundTrip(bits);
    CheckHexFloat(bits);
    CheckIntegers(bits);
    return 0;
}
