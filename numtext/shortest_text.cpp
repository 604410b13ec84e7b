#include "detail/arithmetic.h"
#include "internal/decimal_to_binary.h"
#include "internal/powers.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"
#include "real_read.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace numtext {

namespace {

// std::to_chars does floating-point work of its own on a subnormal, so a caller's modes would
// reach it: with denormals-are-zero it prints as "0", with the denormal exception unmasked it
// traps, and it raises the denormal flag. For a subnormal, while one of these lives, SSE's
// control register holds the defaults (every exception masked, no flush, to nearest, no flag)
// and then the caller's register comes back as it was, flags included. A normal value takes no
// path there that a mode reaches (the tests run it under each), and is spared the cost.
// Without SSE this does nothing.
class DefaultModes {
  public:
#if defined(__SSE2__) || defined(_M_X64)
    explicit DefaultModes(bool subnormal) noexcept
        : caller_(subnormal ? _mm_getcsr() : 0), active_(subnormal) {
        if (active_)
            _mm_setcsr(kDefaults | (caller_ & ~(kModeBits | kFlagBits)));
    }
    ~DefaultModes() {
        if (active_)
            _mm_setcsr(caller_);
    }

  private:
    // Bits 6 to 15: denormals-are-zero, the six masks, the rounding mode and flush-to-zero;
    // below them the flags.
    static constexpr unsigned kModeBits = 0xFFC0, kFlagBits = 0x3F, kDefaults = 0x1F80;
    unsigned caller_;
    bool active_;
#else
    explicit DefaultModes(bool) noexcept {}
#endif
    DefaultModes(const DefaultModes &) = delete;
    DefaultModes &operator=(const DefaultModes &) = delete;
};

using internal::DecimalToBinary64;
using internal::ExtFloat;
using internal::ExtMul;
using internal::FloorLog10Pow2;
using internal::kPowersOfTen;
using internal::PowerOfTen;
using internal::PutFourDigits;

// A decimal D x 10^(k - digits + 1): `digits` significant digits in D, the first of weight
// 10^k.
struct Decimal {
    std::uint64_t D;
    int digits;
    int k;
};

// The first `count` digits of text as an integer.
std::uint64_t ReadDigits(const char *text, int count) noexcept {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return value;
}

// The magnitude rounded to `digits` significant digits, ties to even, from std::to_chars's
// scientific form, "d.ddde+XX".
Decimal RoundedByToChars(double magnitude, int digits) noexcept {
    const DefaultModes modes(Binary64::Exponent(std::bit_cast<std::uint64_t>(magnitude)) == 0);
    char text[32];
    const char *end = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, digits - 1)
                          .ptr;
    std::uint64_t D = static_cast<std::uint64_t>(text[0] - '0');
    if (digits > 1)
        D = D * kPowersOfTen[static_cast<std::size_t>(digits - 1)] +
            ReadDigits(text + 2, digits - 1);
    const char *e = text + (digits > 1 ? digits + 1 : 1); // at the "e"
    int k = 0;
    for (const char *c = e + 2; c < end; ++c)
        k = k * 10 + (*c - '0');
    return {D, digits, e[1] == '-' ? -k : k};
}

// How far t may lie from the magnitude, in units of t's last digit.
constexpr std::uint64_t kNearError = 2;

// The magnitude m x 2^q (m not 0) to 18 or 19 digits, t x 10^(k - digits + 1) with t's first
// digit of weight 10^k, within kNearError units of t's last digit. With the magnitude at
// least 2^(e+63) and below 2^(e+64) in normalised form, k0 = floor((e + 63) log10 2) is the
// exponent of its first digit or one below, so the magnitude x 10^(17 - k0) lies from 10^17
// to below 2 x 10^18 < 2^61. The power and the product are each off by at most 2^-62 and
// 2^-63 relative, less than one unit; the truncation adds less than one more. Where t lies
// so near 10^17 or 10^18 that its number of digits is in doubt, std::to_chars rounds the
// magnitude to 18 digits instead.
Decimal DigitsNear(std::uint64_t m, int q, double magnitude) noexcept {
    const int shift = std::countl_zero(m);
    const ExtFloat v{m << shift, static_cast<std::int16_t>(q - shift)};
    const int k0 = FloorLog10Pow2(v.e + 63);
    const ExtFloat scaled = ExtMul(v, PowerOfTen(17 - k0).power);
    const std::uint64_t t = scaled.f >> -scaled.e;
    const std::uint64_t low = kPowersOfTen[17], high = kPowersOfTen[18];
    if (t < low + kNearError || (t + kNearError > high && t < high + kNearError))
        return RoundedByToChars(magnitude, 18);
    return t >= high ? Decimal{t, 19, k0 + 1} : Decimal{t, 18, k0};
}

// How std::to_chars lays out a shortest decimal: with an exponent ("1.5e+20"), or
// positional, whichever is shorter, positional on a tie. A positional text is an integer
// padded with zeros ("1500"), has its point among the digits ("1.5"), or starts "0." and
// zeros ("0.0015").
enum class Layout { Exponent, PaddedInteger, PointInside, LeadingZeros };

Layout LayoutOf(const Decimal &d) noexcept {
    const int exponentLength = 2 + (d.k >= 100 || d.k <= -100 ? 3 : 2);
    const int exponentForm = d.digits + (d.digits > 1 ? 1 : 0) + exponentLength;
    if (d.k >= d.digits - 1)
        return d.k + 1 <= exponentForm ? Layout::PaddedInteger : Layout::Exponent;
    if (d.k >= 0)
        return d.digits + 1 <= exponentForm ? Layout::PointInside : Layout::Exponent;
    return 1 - d.k + d.digits <= exponentForm ? Layout::LeadingZeros : Layout::Exponent;
}

// The bits ReadReal gives for the text that WriteDecimal makes of d: M and T as its scan
// finds them.
// Only a positional integer differs from D x 10^(k - digits + 1): its padding zeros are
// digits of M, up to the 19 that M holds.
std::uint64_t ReadBack(bool negative, const Decimal &d) noexcept {
    if (LayoutOf(d) == Layout::PaddedInteger) {
        const int length = d.k + 1;
        if (length <= 19)
            return DecimalToBinary64(
                negative, d.D * kPowersOfTen[static_cast<std::size_t>(length - d.digits)], 0);
        return DecimalToBinary64(
            negative, d.D * kPowersOfTen[static_cast<std::size_t>(19 - d.digits)], length - 19);
    }
    return DecimalToBinary64(negative, d.D, d.k - d.digits + 1);
}

// D's digits, at most 17: one, then two runs of eight, each from its own quotient. They are
// put right-aligned in `all`; the first of the d.digits digits is returned.
const char *DigitsOf(const Decimal &d, char (&all)[17]) noexcept {
    const auto top = static_cast<std::uint32_t>(d.D / 10000000000000000);
    const auto middle = static_cast<std::uint32_t>(d.D / 100000000 % 100000000);
    const auto low = static_cast<std::uint32_t>(d.D % 100000000);
    all[0] = static_cast<char>('0' + top);
    PutFourDigits(middle / 10000, all + 1);
    PutFourDigits(middle % 10000, all + 5);
    PutFourDigits(low / 10000, all + 9);
    PutFourDigits(low % 10000, all + 13);
    return all + 17 - d.digits;
}

// "d.ddde+XX" or "de-XXX": the point only after a first digit that others follow, the
// exponent's sign always, and at least two of its digits.
char *PutWithExponent(const char *digits, const Decimal &d, char *p) noexcept {
    const auto n = static_cast<std::size_t>(d.digits);
    *p++ = digits[0];
    if (n > 1) {
        *p++ = '.';
        std::memcpy(p, digits + 1, n - 1);
        p += n - 1;
    }
    *p++ = 'e';
    *p++ = d.k < 0 ? '-' : '+';
    const int magnitude = d.k < 0 ? -d.k : d.k;
    if (magnitude >= 100)
        *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

// The digits, then zeros up to the one of weight 10^0.
char *PutPaddedInteger(const char *digits, const Decimal &d, char *p) noexcept {
    const auto n = static_cast<std::size_t>(d.digits);
    const auto length = static_cast<std::size_t>(d.k + 1);
    std::memcpy(p, digits, n);
    std::memset(p + n, '0', length - n);
    return p + length;
}

// The digits down to weight 10^0, the point, the others.
char *PutPointInside(const char *digits, const Decimal &d, char *p) noexcept {
    const auto n = static_cast<std::size_t>(d.digits);
    const auto integer = static_cast<std::size_t>(d.k + 1);
    std::memcpy(p, digits, integer);
    p += integer;
    *p++ = '.';
    std::memcpy(p, digits + integer, n - integer);
    return p + (n - integer);
}

// "0.", the zeros of the places above the first digit, the digits.
char *PutLeadingZeros(const char *digits, const Decimal &d, char *p) noexcept {
    const auto n = static_cast<std::size_t>(d.digits);
    const auto zeros = static_cast<std::size_t>(-d.k - 1);
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', zeros);
    p += zeros;
    std::memcpy(p, digits, n);
    return p + n;
}

// The text of d, as std::to_chars writes a shortest decimal.
std::size_t WriteDecimal(bool negative, const Decimal &d, char *out) noexcept {
    char all[17];
    const char *digits = DigitsOf(d, all);
    char *p = out;
    if (negative)
        *p++ = '-';
    switch (LayoutOf(d)) {
    case Layout::Exponent:
        p = PutWithExponent(digits, d, p);
        break;
    case Layout::PaddedInteger:
        p = PutPaddedInteger(digits, d, p);
        break;
    case Layout::PointInside:
        p = PutPointInside(digits, d, p);
        break;
    case Layout::LeadingZeros:
        p = PutLeadingZeros(digits, d, p);
        break;
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t ShortestText(std::uint64_t bits, char *out) noexcept {
    if (!Binary64::IsFinite(bits))
        return internal::NonFiniteText(bits, out);
    const DefaultModes modes(Binary64::Exponent(bits) == 0);
    const auto result = std::to_chars(out, out + kShortestTextMax, std::bit_cast<double>(bits));
    return static_cast<std::size_t>(result.ptr - out);
}

std::string ShortestText(std::uint64_t bits) {
    return internal::StringForm<kShortestTextMax>(
        [bits](char *out) { return ShortestText(bits, out); });
}

std::size_t RoundTripText(std::uint64_t bits, char *out) noexcept {
    if (Binary64::IsNan(bits))
        return 0;
    if (!Binary64::IsFinite(bits))
        return internal::NonFiniteText(bits, out);
    const bool negative = Binary64::Sign(bits);
    if ((bits & ~Binary64::kSignMask) == 0) {
        std::memcpy(out, negative ? "-0" : "0", 2);
        return negative ? 2 : 1;
    }
    const double magnitude = std::bit_cast<double>(bits & ~Binary64::kSignMask);

    // Step 1: t, the magnitude to 18 or 19 digits within kNearError units of t's last digit.
    const auto [m, q] = internal::SignificandOf(bits);
    const Decimal t = DigitsNear(m, q, magnitude);

    // Step 2: a candidate can only read back when it lies within half a unit in the last
    // place (ulp / 2 = 2^(q-1)) of the magnitude, plus ReadReal's error: below 2^-62
    // relative, 1/256 of half an ulp, for a normal result; up to another half ulp when a
    // subnormal result is rounded twice. In units u of t's last digit, ulp / 2 is
    // (magnitude / u) / 2m <= (t + kNearError) / 2m. The bound is generous, since the
    // reading back that follows decides; it only spares the candidates surely too far. It is
    // worked out in integers, rounded up, so that no floating-point operation runs under a
    // caller's modes (a trap on inexact, subnormals read as zero).
    const std::uint64_t halfUlp = (t.D + kNearError) / (2 * m) + 1;
    const std::uint64_t reach =
        (Binary64::Exponent(bits) <= 1 ? 2 * halfUlp : halfUlp + halfUlp / 16 + 1) + kNearError;

    // Step 3: the n for which the candidate is near enough form a run up to 17, because a
    // multiple of 10^j within reach of t is also a multiple of 10^(j-1). Walking down from
    // n = 17, dropping one more digit of t at each step, finds where the run starts; for most
    // values that is within a few digits of 17.
    std::uint64_t heads[18], rests[18];
    int first = 18;
    {
        std::uint64_t head = t.D, rest = 0, unit = 1;
        for (int n = t.digits; n >= 1; --n) { // t's leading n digits, and the rest
            if (n <= 17) {
                if (std::min(rest, unit - rest) > reach)
                    break;
                heads[n] = head;
                rests[n] = rest;
                first = n;
            }
            rest += head % 10 * unit;
            head /= 10;
            unit *= 10;
        }
    }

    // Step 4: n from there to 17 in turn; the first candidate that reads back is the text.
    for (int n = first; n <= 17; ++n) {
        const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(t.digits - n)];
        const std::uint64_t rest = rests[n];
        Decimal d{heads[n], n, t.k};
        if (rest + kNearError >= unit / 2 && rest <= unit / 2 + kNearError) {
            // Too near a half for t to tell the way: round the magnitude itself.
            d = RoundedByToChars(magnitude, n);
        } else if (2 * rest > unit && ++d.D == kPowersOfTen[static_cast<std::size_t>(n)]) {
            d.D /= 10;
            ++d.k;
        }
        while (d.D % 10 == 0) {
            d.D /= 10;
            --d.digits;
        }
        if (ReadBack(negative, d) == bits)
            return WriteDecimal(negative, d, out);
    }
    return 0;
}

std::optional<std::string> RoundTripText(std::uint64_t bits) {
    // No text has length 0, so an empty string form stands for none.
    std::string text = internal::StringForm<kRoundTripTextMax>(
        [bits](char *out) { return RoundTripText(bits, out); });
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace numtext
