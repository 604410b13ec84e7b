#include "float_formats.h"

#include "detail/arithmetic.h"
#include "internal/float_formats.h"
#include "internal/powers.h"

#include <algorithm>
#include <bit>

// The reader of every format: a plain binary32 decimal by its own short path, any other text
// by gathering its significant digits and rounding them with one product, and exactly
// (float_halfway.cpp) where the product lies too near a halfway point.
namespace numtext {

namespace {

using internal::Digits;
using internal::Scaled;
using internal::ScaledOf;

constexpr int kKeptDigits = 19;

// Units of the product's last bit that it may lie from the exact value: a rounded power of
// ten and a rounded product, a few units together, and the digits after the 19 kept ones,
// below 10^-18 of the value, up to 19 units.
constexpr std::uint64_t kProductError = 8;
constexpr std::uint64_t kTruncationError = 32;

// Past these decimal exponents of the first digit every format gives zero or overflows:
// binary64's smallest halfway point is above 10^-325 and its largest finite value below
// 10^309.
constexpr std::int64_t kZeroBelow = -400, kOverflowAbove = 400;

// CompareWithHalfway on the decimal's digits; a decimal without a text (first null) has all
// its digits in w, and they are written out here, where they are rarely needed.
int CompareDigitsWithHalfway(const Digits &d, std::uint64_t m, int q) noexcept {
    if (d.first != nullptr)
        return internal::CompareWithHalfway(d.first, d.last, d.k, m, q);
    char text[20];
    std::uint64_t w = d.w;
    for (int i = d.kept; i-- > 0; w /= 10)
        text[i] = static_cast<char>('0' + w % 10);
    return internal::CompareWithHalfway(text, text + d.kept, d.k, m, q);
}

// The magnitude's pattern, overflow included (the first pattern past the largest finite);
// binary32's layout fixed when compiling, for its own reading.
template <bool Binary32>
std::uint64_t MagnitudeIn(const FloatLayout &layout, const Digits &d) noexcept {
    const FloatLayout l = Binary32 ? LayoutOf(FloatFormat::f32) : layout;
    if (d.w == 0 || d.k < kZeroBelow)
        return 0;
    if (d.k > kOverflowAbove)
        return l.OverflowMagnitude();
    const int T = static_cast<int>(d.k) - d.kept + 1;
    const int z = std::countl_zero(d.w);
    internal::ExtFloat v{d.w << z, static_cast<std::int16_t>(-z)};
    std::uint64_t error = d.more ? kTruncationError : 0;
    if (T != 0) {
        v = internal::ExtMul(v, internal::kReadPowers[T - internal::kLowestPower]);
        error += kProductError;
    }
    // v.f x 2^v.e with v.f from 2^63 to 2^64: the leading bit's biased exponent field.
    const int field = v.e + 63 + l.Bias();
    if (field > static_cast<int>(l.ExponentMax()))
        return l.OverflowMagnitude();
    const int drop = (64 - 1 - l.fractionBits) + (field >= 1 ? 0 : 1 - field);
    if (drop > 64) {
        // Below half the smallest subnormal, unless the product's error hides that it
        // reaches it (drop 65 means up to half of it, any more up to a quarter).
        if (drop > 65 || ~v.f > error)
            return 0;
        return CompareDigitsWithHalfway(d, 0, ScaledOf(l, 0).q) > 0 ? 1 : 0;
    }
    const std::uint64_t floor = drop == 64 ? 0 : v.f >> drop;
    const std::uint64_t rest = drop == 64 ? v.f : v.f & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    // A normal floor holds the hidden bit, which adds one to the field above field - 1; a
    // rounding up to the next power of two carries into the field the same way.
    const std::uint64_t base =
        (field >= 1 ? static_cast<std::uint64_t>(field - 1) << l.fractionBits : 0) + floor;
    std::uint64_t magnitude = base + (rest > half ? 1 : 0);
    if ((rest > half ? rest - half : half - rest) <= error) {
        const Scaled s = ScaledOf(l, base);
        const int order = CompareDigitsWithHalfway(d, s.m, s.q);
        magnitude = base + (order > 0 || (order == 0 && (base & 1) != 0) ? 1 : 0);
    }
    return std::min(magnitude, l.OverflowMagnitude());
}

} // namespace

namespace internal {

std::uint64_t Magnitude(const FloatLayout &l, const Digits &d) noexcept {
    return MagnitudeIn<false>(l, d);
}

} // namespace internal

namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) noexcept {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) | 0x20) != static_cast<unsigned char>(lower[i]))
            return false;
    return true;
}

constexpr bool IsDigit(char c) noexcept {
    return static_cast<unsigned>(c - '0') < 10;
}

// Exponent digits stop adding once the value reaches this: far past every format's range.
constexpr std::int64_t kExponentStop = 1000000000;

// Reads digits into w, eight characters at a time while eight are there; the end of the run.
const char *ScanDigits(const char *p, const char *end, std::uint64_t &w) noexcept {
    while (end - p >= 8) {
        const std::uint64_t v = internal::LoadBytes(p);
        const int n = std::countr_zero(internal::NonDigitLanes(v)) / 8;
        if (n == 8) {
            w = w * 100000000 + internal::EightDigitsValue(v);
            p += 8;
            continue;
        }
        if (n != 0) // the n digits moved to the top, zeros before them
            w = w * internal::kPowersOfTen[static_cast<std::size_t>(n)] +
                internal::EightDigitsValue(
                    internal::ShiftInZeroDigits(v, static_cast<std::size_t>(8 - n)));
        return p + n;
    }
    for (; p != end && IsDigit(*p); ++p)
        w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    return p;
}

// The binary32 reading of a plain decimal of at most 19 digits, the usual text; nullopt for
// anything else (kNotPlain), which the general reading then takes. A plain word rather than
// an optional, which would go through memory on the way out.
constexpr std::uint64_t kNotPlain = ~std::uint64_t{0};
std::uint64_t ReadPlainF32(const char *p, const char *end) noexcept {
    constexpr FloatLayout l = LayoutOf(FloatFormat::f32);
    const std::uint64_t sign = p != end && *p == '-' ? l.SignMask() : 0;
    p += p != end && (*p == '-' || *p == '+') ? 1 : 0;
    std::uint64_t w = 0;           // wraps past 19 digits, when the result is not used
    const char *const integer = p; // usually a digit or two, the fraction the longer run
    for (; p != end && IsDigit(*p); ++p)
        w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    std::int64_t count = p - integer, fractionDigits = 0;
    if (p != end && *p == '.') {
        const char *const fraction = ++p;
        p = ScanDigits(p, end, w);
        fractionDigits = p - fraction;
        count += fractionDigits;
    }
    if (count == 0 || count > kKeptDigits)
        return kNotPlain;
    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exponentNegative = p != end && *p == '-';
        p += p != end && (*p == '-' || *p == '+') ? 1 : 0;
        const char *const digits = p;
        for (; p != end && IsDigit(*p) && p - digits < 6; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (p == digits)
            return kNotPlain;
        exponent = exponentNegative ? -exponent : exponent;
    }
    if (p != end)
        return kNotPlain;
    if (w == 0)
        return sign;
    // All the digits are in w, leading zeros counted as kept ones: they change neither the
    // value nor the exponent of the last digit, and by less than 19 the exponent of the
    // first, far inside the margins Magnitude gives it.
    const Digits d{
        w, static_cast<int>(count), false, exponent - fractionDigits + count - 1, nullptr, nullptr};
    return sign | MagnitudeIn<true>(l, d);
}

} // namespace

std::optional<std::uint64_t> ReadFloat(FloatFormat format, std::string_view text) noexcept {
    if (format == FloatFormat::f32)
        if (const std::uint64_t bits = ReadPlainF32(text.data(), text.data() + text.size());
            bits != kNotPlain)
            return bits;
    const FloatLayout l = LayoutOf(format);
    const char *p = text.data();
    const char *const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    const std::uint64_t sign = negative ? l.SignMask() : 0;
    const std::string_view word(p, static_cast<std::size_t>(end - p));
    if (EqualsIgnoringCase(word, "nan"))
        return sign | l.QuietNan();
    if (EqualsIgnoringCase(word, "inf") || EqualsIgnoringCase(word, "infinity"))
        return sign | l.OverflowMagnitude();

    // Digits around an optional ".": positions count all digits, the first significant
    // one's tells its exponent.
    Digits d{0, 0, false, 0, nullptr, nullptr};
    std::int64_t integerDigits = -1, position = 0, firstPosition = 0;
    for (; p != end; ++p) {
        if (*p == '.') {
            if (integerDigits >= 0)
                break;
            integerDigits = position;
            continue;
        }
        if (!IsDigit(*p))
            break;
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (d.first == nullptr) {
            if (digit == 0) {
                ++position;
                continue;
            }
            d.first = p;
            firstPosition = position;
        }
        if (d.kept < kKeptDigits) {
            d.w = d.w * 10 + digit;
            ++d.kept;
        } else {
            d.more = d.more || digit != 0;
        }
        ++position;
    }
    if (position == 0)
        return std::nullopt; // no digit at all
    if (integerDigits < 0)
        integerDigits = position;
    d.last = p;

    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-'))
            exponentNegative = *p++ == '-';
        if (p == end)
            return std::nullopt;
        for (; p != end && IsDigit(*p); ++p)
            if (exponent < kExponentStop)
                exponent = exponent * 10 + (*p - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;
    d.k = integerDigits - 1 - firstPosition + exponent;
    return sign | internal::Magnitude(l, d);
}

} // namespace numtext
