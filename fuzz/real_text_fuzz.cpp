// RealText for any 64-bit pattern, under the window's format and the comma format: the text's
// length and shape, and that ReadReal takes it back to the infinity, or for a finite value to
// a binary64 within the fifteen digits' precision.

#include "fuzz_check.h"
#include "numtext/binary64.h"
#include "numtext/number_format.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using numtext::Binary64;

constexpr numtext::NumberFormat kDot{'.', ' '};
constexpr numtext::NumberFormat kComma{',', '.'};

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The general format of a finite value: positional "123.456" or "0.000015" with at most
// fifteen significant digits and at most four zeros after "0" and the mark, or exponent
// notation "1.5E-6" for exponents from 15 up and from -6 down; no trailing zero after the
// mark, no leading zero but a lone "0" before it, and "-" only on a value below zero.
void CheckFiniteShape(std::string_view text, char mark, std::uint64_t bits) {
    const bool zero = (bits & ~Binary64::kSignMask) == 0;
    FUZZ_CHECK((text == "0") == zero);
    if (zero)
        return;
    FUZZ_CHECK(text.front() == '-' ? Binary64::Sign(bits) : !Binary64::Sign(bits));
    if (text.front() == '-')
        text.remove_prefix(1);

    const std::size_t e = text.find('E');
    if (e != std::string_view::npos) {
        const std::string_view mantissa = text.substr(0, e);
        std::string_view exponent = text.substr(e + 1);
        FUZZ_CHECK(!mantissa.empty() && mantissa[0] >= '1' && mantissa[0] <= '9');
        if (mantissa.size() > 1) {
            const std::string_view fraction = mantissa.substr(2);
            FUZZ_CHECK(mantissa[1] == mark && !fraction.empty() && fraction.size() <= 14 &&
                       AllDigits(fraction) && fraction.back() != '0');
        }
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (negative)
            exponent.remove_prefix(1);
        FUZZ_CHECK(!exponent.empty() && exponent.size() <= 3 && AllDigits(exponent) &&
                   exponent[0] != '0');
        int k = 0;
        for (char c : exponent)
            k = 10 * k + (c - '0');
        FUZZ_CHECK(negative ? k >= 6 && k <= 324 : k >= 15 && k <= 308);
        return;
    }

    const std::size_t at = text.find(mark);
    const std::string_view integer = text.substr(0, at);
    FUZZ_CHECK(!integer.empty() && AllDigits(integer) && (integer == "0" || integer[0] != '0'));
    std::string_view fraction;
    if (at != std::string_view::npos) {
        fraction = text.substr(at + 1);
        FUZZ_CHECK(!fraction.empty() && AllDigits(fraction) && fraction.back() != '0');
    }
    if (integer != "0") {
        FUZZ_CHECK(integer.size() + fraction.size() <= 15);
    } else {
        const std::size_t zeros = fraction.find_first_not_of('0');
        FUZZ_CHECK(zeros != std::string_view::npos && zeros <= 4 && fraction.size() - zeros <= 15);
    }
}

// Fifteen digits carry the value to within 1.5 units of the fifteenth (the rounding can land
// one unit above the nearest), and reading adds at most about one unit in the last place of
// the binary64. Only a value within that of the largest finite one may read as infinity.
void CheckReadsBackNear(std::uint64_t bits, std::uint64_t back) {
    const double x = std::bit_cast<double>(bits);
    const double y = std::bit_cast<double>(back);
    if (x == 0) {
        FUZZ_CHECK(back == 0); // "0" for both zeros
        return;
    }
    FUZZ_CHECK(Binary64::Sign(back) == Binary64::Sign(bits));
    if (std::isinf(y)) {
        FUZZ_CHECK(std::fabs(x) > 1.7976931348623e308);
        return;
    }
    FUZZ_CHECK(std::fabs(y - x) <= 2e-14 * std::fabs(x) + 2 * 4.9406564584124654e-324);
}

void Check(std::uint64_t bits, const numtext::NumberFormat &format) {
    char buf[numtext::kRealTextMax];
    const std::size_t n = numtext::RealText(bits, format, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kRealTextMax);
    const std::string_view text(buf, n);
    FUZZ_CHECK(numtext::RealText(bits, format) == text);

    if (Binary64::IsNan(bits)) {
        FUZZ_CHECK(text == "Nan");
        return;
    }
    const std::optional<std::uint64_t> back = numtext::ReadReal(text, format);
    FUZZ_CHECK(back.has_value());
    if (!Binary64::IsFinite(bits)) {
        FUZZ_CHECK(text == (Binary64::Sign(bits) ? "-Inf" : "+Inf"));
        FUZZ_CHECK(*back == bits);
        return;
    }
    CheckFiniteShape(text, format.DecimalMark, bits);
    CheckReadsBackNear(bits, *back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::uint64_t bits = 0;
    if (size > 0)
        std::memcpy(&bits, data, size < 8 ? size : 8);
    Check(bits, kDot);
    Check(bits, kComma);

    // The mark is the only difference between the two formats' texts.
    std::string dot = numtext::RealText(bits, kDot);
    for (char &c : dot)
        c = c == '.' ? ',' : c;
    FUZZ_CHECK(dot == numtext::RealText(bits, kComma));
    return 0;
}
