#include "float_formats.h"

#include "binary64.h"
#include "detail/arithmetic.h"
#include "internal/powers.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace numtext {

FloatFields FieldsOf(FloatFormat format, std::uint64_t bits) noexcept {
    const FloatLayout l = LayoutOf(format);
    const bool negative = (bits & l.SignMask()) != 0;
    const auto exponent = static_cast<std::uint32_t>(bits >> l.fractionBits) & l.ExponentMax();
    const std::uint64_t fraction = bits & l.FractionMask();
    FloatClass kind = FloatClass::Normal;
    if (exponent == 0)
        kind = fraction == 0 ? FloatClass::Zero : FloatClass::Subnormal;
    else if (l.infinities && exponent == l.ExponentMax())
        kind = fraction == 0 ? FloatClass::Infinity : FloatClass::Nan;
    else if (!l.infinities && (bits & l.MagnitudeMask()) == l.MagnitudeMask())
        kind = FloatClass::Nan;
    return {negative, exponent, fraction, kind};
}

namespace {

// A magnitude m x 2^q of a finite pattern, m with the hidden bit of a normal number. Also
// right for the first pattern past the largest finite one, which stands for the next power
// of two: the rounding below works on patterns as integers, in order of their values.
struct Scaled {
    std::uint64_t m;
    int q;
};
Scaled ScaledOf(const FloatLayout &l, std::uint64_t magnitude) noexcept {
    const auto exponent = static_cast<int>(magnitude >> l.fractionBits);
    const std::uint64_t hidden = exponent != 0 ? l.FractionMask() + 1 : 0;
    return {(magnitude & l.FractionMask()) | hidden,
            std::max(exponent, 1) - l.Bias() - l.fractionBits};
}

} // namespace

std::uint64_t WidenedToBinary64(FloatFormat format, std::uint64_t bits) noexcept {
    const FloatLayout l = LayoutOf(format);
    if (format == FloatFormat::f64)
        return bits;
    const FloatFields fields = FieldsOf(format, bits);
    const std::uint64_t sign = fields.negative ? Binary64::kSignMask : 0;
    switch (fields.kind) {
    case FloatClass::Zero:
        return sign;
    case FloatClass::Infinity:
        return sign | Binary64::kPositiveInfinity;
    case FloatClass::Nan:
        return sign | (Binary64::kDefaultNan & ~Binary64::kSignMask);
    case FloatClass::Subnormal:
    case FloatClass::Normal:
        break;
    }
    // m x 2^q with m below 2^53 is a binary64 value; normalise it by its leading bit.
    const Scaled s = ScaledOf(l, bits & l.MagnitudeMask());
    const int shift = std::countl_zero(s.m) - 11; // leading bit to bit 52
    const int field = s.q - shift + Binary64::kFractionBits + Binary64::kBias;
    return sign | (static_cast<std::uint64_t>(field) << Binary64::kFractionBits) |
           ((s.m << shift) & Binary64::kFractionMask);
}

namespace {

// ---- Exact comparison, for values too near a halfway point for the fast product -------

// A natural number in base 2^32, least significant limb first. The largest the comparison
// builds is near 2^54 x 5^1130 < 2^2680 (a halfway point of the smallest binary64 scale
// against the longest digit run kept), inside 100 limbs.
class Big {
  public:
    explicit Big(std::uint64_t v) noexcept : size_(2) {
        limbs_[0] = static_cast<std::uint32_t>(v);
        limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) noexcept {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; i < size_; ++i) {
            const std::uint64_t x = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0 && size_ < kCapacity)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void MultiplyByFives(std::int64_t count) noexcept {
        for (; count >= 13; count -= 13)
            MultiplyAdd(1220703125, 0); // 5^13
        std::uint32_t rest = 1;
        for (; count > 0; --count)
            rest *= 5;
        MultiplyAdd(rest, 0);
    }

    void MultiplyByTwos(std::int64_t count) noexcept {
        const auto limbs = static_cast<std::size_t>(count / 32);
        const int bits = static_cast<int>(count % 32);
        if (size_ + limbs + 1 > kCapacity)
            return; // beyond the sizes the comparison builds
        std::memmove(&limbs_[limbs], &limbs_[0], size_ * sizeof limbs_[0]);
        std::fill_n(limbs_.begin(), limbs, 0u);
        size_ += limbs;
        if (bits != 0)
            MultiplyAdd(std::uint32_t{1} << bits, 0);
    }

    friend int Compare(const Big &a, const Big &b) noexcept {
        const std::size_t na = a.Significant(), nb = b.Significant();
        if (na != nb)
            return na < nb ? -1 : 1;
        for (std::size_t i = na; i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

  private:
    static constexpr std::size_t kCapacity = 100;

    std::size_t Significant() const noexcept {
        std::size_t n = size_;
        while (n > 1 && limbs_[n - 1] == 0)
            --n;
        return n;
    }

    std::array<std::uint32_t, kCapacity> limbs_{};
    std::size_t size_;
};

// A halfway point (2m + 1) x 2^(q - 1) has at most 768 significant digits in binary64 and
// fewer in the narrower formats, so beyond 800 digits only whether some digit is not zero
// can matter: the digits kept and one more, 1 when such a digit exists, compare with every
// halfway point as the whole text does.
constexpr int kExactDigits = 800;

// Sign of (digits x 10^p) - (2m + 1) x 2^(q - 1), where the digits are those of
// [first, last) less any "." and k is the decimal exponent of the first. The first is not 0,
// except in binary32's plain reading, whose few leading zeros only count as digits.
int CompareWithHalfway(const char *first, const char *last, std::int64_t k, std::uint64_t m,
                       int q) noexcept {
    Big D(0);
    std::int64_t n = 0;
    std::uint32_t chunk = 0, scale = 1;
    bool sticky = false;
    for (const char *p = first; p != last; ++p) {
        if (*p == '.')
            continue;
        const auto digit = static_cast<std::uint32_t>(*p - '0');
        if (n == kExactDigits) {
            sticky = sticky || digit != 0;
            continue;
        }
        chunk = chunk * 10 + digit;
        scale *= 10;
        ++n;
        if (scale == 1000000000) {
            D.MultiplyAdd(scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
    if (sticky) {
        chunk = chunk * 10 + 1;
        scale *= 10;
        ++n;
    }
    if (scale != 1)
        D.MultiplyAdd(scale, chunk);

    const std::int64_t p = k - n + 1;
    Big H(2 * m + 1);
    // D x 5^p x 2^p against H x 2^(q - 1), each power on the side where it is positive.
    if (p >= 0)
        D.MultiplyByFives(p);
    else
        H.MultiplyByFives(-p);
    const std::int64_t twos = p - (q - 1);
    if (twos >= 0)
        D.MultiplyByTwos(twos);
    else
        H.MultiplyByTwos(-twos);
    return Compare(D, H);
}

// ---- Decimal to pattern ----------------------------------------------------------------

// The significant digits of a decimal: the first up to 19 as an integer, whether a digit
// after them is not 0, the decimal exponent of the first, and where they lie in the text.
struct Digits {
    std::uint64_t w;
    int kept;
    bool more;
    std::int64_t k;
    const char *first, *last;
};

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
        return CompareWithHalfway(d.first, d.last, d.k, m, q);
    char text[20];
    std::uint64_t w = d.w;
    for (int i = d.kept; i-- > 0; w /= 10)
        text[i] = static_cast<char>('0' + w % 10);
    return CompareWithHalfway(text, text + d.kept, d.k, m, q);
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

std::uint64_t Magnitude(const FloatLayout &l, const Digits &d) noexcept {
    return MagnitudeIn<false>(l, d);
}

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

} // namespace

namespace {

// Eight characters as a word, the first in the lowest byte, on any byte order.
std::uint64_t LoadEight(const char *p) noexcept {
    std::uint64_t v = 0;
    for (int i = 8; i-- > 0;)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

// The value of eight digit characters, the first the most significant: pairs, then fours,
// then all eight, each step one multiplication across the lanes.
constexpr std::uint64_t EightDigitsValue(std::uint64_t v) noexcept {
    v -= 0x3030303030303030;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}
static_assert(EightDigitsValue(0x3837363534333231) == 12345678);

// Whether each character is a digit, as the bytes of a word: 0 where one is. A carry out of
// a byte above 0xF9 can only spoil the bytes after that non-digit.
constexpr std::uint64_t NonDigits(std::uint64_t v) noexcept {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0, zeros = 0x3030303030303030;
    return ((v & high) ^ zeros) | (((v + 0x0606060606060606) & high) ^ zeros);
}

// Reads digits into w, eight characters at a time while eight are there; the end of the run.
const char *ScanDigits(const char *p, const char *end, std::uint64_t &w) noexcept {
    while (end - p >= 8) {
        const std::uint64_t v = LoadEight(p);
        const int n = std::countr_zero(NonDigits(v)) / 8;
        if (n == 8) {
            w = w * 100000000 + EightDigitsValue(v);
            p += 8;
            continue;
        }
        if (n != 0) { // the n digits moved to the top, zeros before them
            const std::uint64_t digits = v << (8 * (8 - n)) | 0x3030303030303030 >> (8 * n);
            w = w * internal::kPowersOfTen[static_cast<std::size_t>(n)] + EightDigitsValue(digits);
        }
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
    std::int64_t count = p - integer, fraction_digits = 0;
    if (p != end && *p == '.') {
        const char *const fraction = ++p;
        p = ScanDigits(p, end, w);
        fraction_digits = p - fraction;
        count += fraction_digits;
    }
    if (count == 0 || count > kKeptDigits)
        return kNotPlain;
    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exponent_negative = p != end && *p == '-';
        p += p != end && (*p == '-' || *p == '+') ? 1 : 0;
        const char *const digits = p;
        for (; p != end && IsDigit(*p) && p - digits < 6; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (p == digits)
            return kNotPlain;
        exponent = exponent_negative ? -exponent : exponent;
    }
    if (p != end)
        return kNotPlain;
    if (w == 0)
        return sign;
    // All the digits are in w, leading zeros counted as kept ones: they change neither the
    // value nor the exponent of the last digit, and by less than 19 the exponent of the
    // first, far inside the margins Magnitude gives it.
    const Digits d{w,       static_cast<int>(count),
                   false,   exponent - fraction_digits + count - 1,
                   nullptr, nullptr};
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
    std::int64_t integer_digits = -1, position = 0, first_position = 0;
    for (; p != end; ++p) {
        if (*p == '.') {
            if (integer_digits >= 0)
                break;
            integer_digits = position;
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
            first_position = position;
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
    if (integer_digits < 0)
        integer_digits = position;
    d.last = p;

    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool exponent_negative = false;
        if (p != end && (*p == '+' || *p == '-'))
            exponent_negative = *p++ == '-';
        if (p == end)
            return std::nullopt;
        for (; p != end && IsDigit(*p); ++p)
            if (exponent < kExponentStop)
                exponent = exponent * 10 + (*p - '0');
        if (exponent_negative)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;
    d.k = integer_digits - 1 - first_position + exponent;
    return sign | Magnitude(l, d);
}

namespace {

// ---- Shortest text ---------------------------------------------------------------------

// A candidate D x 10^(k - digits + 1), D's first digit of weight 10^k.
struct Candidate {
    std::uint64_t D;
    int digits;
    int k;
};

// The pattern that a candidate reads back to.
std::uint64_t ReadBack(const FloatLayout &l, const Candidate &c) noexcept {
    return Magnitude(l, Digits{c.D, c.digits, false, c.k, nullptr, nullptr});
}

// Positional or with an exponent, whichever is shorter, positional on a tie: the layout
// std::to_chars gives a shortest text.
bool Positional(const Candidate &c) noexcept {
    const int exponent_length = 2 + (c.k >= 100 || c.k <= -100 ? 3 : 2);
    const int scientific = c.digits + (c.digits > 1 ? 1 : 0) + exponent_length;
    const int positional = c.k >= c.digits - 1 ? c.k + 1
                           : c.k >= 0          ? c.digits + 1
                                               : 1 - c.k + c.digits;
    return positional <= scientific;
}

// Writes the candidate; a positional integer is the value itself, written exactly (only an
// integer value reads back from an integer candidate, and a positional one is below 10^15).
std::size_t Write(bool negative, Candidate c, Scaled value, char *out) noexcept {
    while (c.digits > 1 && c.D % 10 == 0) {
        c.D /= 10;
        --c.digits;
    }
    char digits[20];
    std::uint64_t rest = c.D;
    int i = c.digits;
    for (; i >= 2; i -= 2, rest /= 100)
        std::memcpy(digits + i - 2, &internal::kDigitPairs[2 * (rest % 100)], 2);
    if (i == 1)
        digits[0] = static_cast<char>('0' + rest);
    const auto n = static_cast<std::size_t>(c.digits);
    char *p = out;
    if (negative)
        *p++ = '-';
    if (!Positional(c)) {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, n - 1);
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = c.k < 0 ? '-' : '+';
        const int magnitude = c.k < 0 ? -c.k : c.k;
        if (magnitude >= 100)
            *p++ = static_cast<char>('0' + magnitude / 100);
        *p++ = static_cast<char>('0' + magnitude / 10 % 10);
        *p++ = static_cast<char>('0' + magnitude % 10);
    } else if (c.k >= c.digits - 1) {
        p += UnsignedText(value.q >= 0 ? value.m << value.q : value.m >> -value.q, p);
    } else if (c.k >= 0) {
        const auto integer = static_cast<std::size_t>(c.k + 1);
        std::memcpy(p, digits, integer);
        p += integer;
        *p++ = '.';
        std::memcpy(p, digits + integer, n - integer);
        p += n - integer;
    } else {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', static_cast<std::size_t>(-c.k - 1));
        p += -c.k - 1;
        std::memcpy(p, digits, n);
        p += n;
    }
    return static_cast<std::size_t>(p - out);
}

using internal::FloorLog10Pow2;

// Division of a t below 2^61 by 10^j without a divide instruction: floor(t / d) is
// floor(t M / 2^(61+l)) for M = ceil(2^(61+l) / d) and l = ceil(log2 d), since M d exceeds
// 2^(61+l) by less than d, which moves t M / 2^(61+l) above t / d by less than 1 / d. M is
// below 2^62; it is found by long division, bit by bit, when compiling.
struct PowerDivider {
    std::uint64_t magic;
    int shift; // of the product's upper half: l - 3
};
constexpr PowerDivider DividerOf(std::uint64_t d) noexcept {
    const int l = std::bit_width(d - 1);
    std::uint64_t quotient = 0, remainder = 0;
    for (int bit = 61 + l; bit >= 0; --bit) {
        remainder = 2 * remainder + (bit == 61 + l ? 1 : 0);
        quotient *= 2;
        if (remainder >= d) {
            remainder -= d;
            quotient |= 1;
        }
    }
    return {quotient + (remainder != 0 ? 1 : 0), l - 3};
}
constexpr auto kPowerDividers = [] {
    std::array<PowerDivider, 19> dividers{};
    for (std::size_t j = 1; j < dividers.size(); ++j)
        dividers[j] = DividerOf(internal::kPowersOfTen[j]);
    return dividers;
}();
constexpr std::uint64_t DivideByPowerOfTen(std::uint64_t t, int j) noexcept {
    const PowerDivider d = kPowerDividers[static_cast<std::size_t>(j)];
    return internal::MulFull(t, d.magic).hi >> d.shift;
}
static_assert(DivideByPowerOfTen(2305843009213693951, 1) == 230584300921369395 &&
              DivideByPowerOfTen(1999999999999999999, 18) == 1 &&
              DivideByPowerOfTen(999999999999999999, 18) == 0 &&
              DivideByPowerOfTen(123456789012345678, 9) == 123456789);

// How far the 18 or 19 near digits may lie from the value, in units of their last.
constexpr std::uint64_t kNearError = 3;

// The shortest candidate from the value's first 18 or 19 digits, t, found by one product
// with a power of ten. A candidate can only read back within half a unit in the last place
// of the value, 2^(q-1), that is t / 2m in t's units (taken generously). Where 10^j is at
// most twice that, some candidate of that unit lies near enough, and coarser units whose
// nearest candidate happens to lie near enough come next; the coarsest is tried first, and
// finer ones when its candidates do not read back. No candidate (D 0) when t lies too near
// a boundary to tell its digit count or the way to round, which the exact digits then decide.
Candidate NearCandidate(const FloatLayout &l, std::uint64_t magnitude) noexcept {
    const Scaled value = ScaledOf(l, magnitude);
    // The value from 2^(e+63) to 2^(e+64): its first digit's exponent is k0 or k0 + 1, so
    // the scaled value lies from 10^17 to 2 x 10^18, below 2^61.
    const int shift = std::countl_zero(value.m);
    const internal::ExtFloat v{value.m << shift, static_cast<std::int16_t>(value.q - shift)};
    const int k0 = FloorLog10Pow2(v.e + 63);
    const internal::ExtFloat scaled = internal::ExtMul(v, internal::PowerOfTen(17 - k0).power);
    const std::uint64_t t = scaled.f >> -scaled.e;
    const std::uint64_t low = internal::kPowersOfTen[17], high = internal::kPowersOfTen[18];
    if (t < low + kNearError || (t + kNearError > high && t < high + kNearError))
        return {};
    const int digits = t >= high ? 19 : 18;
    const int k = t >= high ? k0 + 1 : k0;
    const double reach = (static_cast<double>(t) + kNearError) /
                             (2.0 * static_cast<double>(value.m)) * (1 + 0x1p-40) +
                         kNearError;
    const auto unit = [](int j) { return internal::kPowersOfTen[static_cast<std::size_t>(j)]; };
    const auto near = [&](int j) {
        const std::uint64_t rest = t - DivideByPowerOfTen(t, j) * unit(j);
        return static_cast<double>(std::min(rest, unit(j) - rest)) <= reach;
    };
    // Candidates keep at most 17 digits: j from digits - 17 up to digits - 1.
    const int finest = digits - 17;
    int j = finest;
    while (j + 1 < digits && static_cast<double>(unit(j + 1)) <= 2 * reach)
        ++j;
    while (j + 1 < digits && near(j + 1))
        ++j;
    for (; j >= finest; --j) {
        const std::uint64_t u = unit(j), head = DivideByPowerOfTen(t, j), rest = t - head * u;
        if (static_cast<double>(std::min(rest, u - rest)) > reach)
            continue;
        if (rest + kNearError >= u / 2 && rest <= u / 2 + kNearError)
            return {};
        const int n = digits - j;
        const Candidate lower{head, n, k};
        Candidate upper{head + 1, n, k};
        if (upper.D == unit(n))
            upper = {upper.D / 10, n, k + 1};
        const bool up = rest > u / 2;
        if (ReadBack(l, up ? upper : lower) == magnitude)
            return up ? upper : lower;
        if (static_cast<double>(std::max(rest, u - rest)) <= reach &&
            ReadBack(l, up ? lower : upper) == magnitude)
            return up ? lower : upper;
    }
    return {};
}

// The same from every digit of the exact value: for the values whose near digits cannot
// tell how to round.
Candidate ExactCandidate(FloatFormat format, std::uint64_t magnitude) noexcept {
    const FloatLayout l = LayoutOf(format);
    char exact[kExactTextMax];
    const std::size_t exact_length = ExactText(WidenedToBinary64(format, magnitude), exact);

    // The significant digits without trailing zeros, and the exponent of the first.
    char sig[kExactTextMax];
    int count = 0, position = 0, first_position = -1, integer_digits = -1;
    for (std::size_t i = 0; i < exact_length; ++i) {
        if (exact[i] == '.') {
            integer_digits = position;
            continue;
        }
        if (first_position < 0 && exact[i] == '0') {
            ++position;
            continue;
        }
        if (first_position < 0)
            first_position = position;
        sig[count++] = exact[i];
        ++position;
    }
    if (integer_digits < 0)
        integer_digits = position;
    while (sig[count - 1] == '0')
        --count;
    const int k = integer_digits - 1 - first_position;

    // The value rounded to n digits, then the n-digit neighbour on its other side, for
    // n = 1, 2, ...: the first that reads back is the closest among the shortest.
    std::uint64_t D = 0;
    for (int n = 1; n <= 17; ++n) {
        D = D * 10 + static_cast<std::uint64_t>(sig[n - 1] - '0');
        const Candidate lower{D, n, k};
        if (n == count)
            return lower;
        Candidate upper{D + 1, n, k};
        if (upper.D == internal::kPowersOfTen[static_cast<std::size_t>(n)])
            upper = {upper.D / 10, n, k + 1};
        const char next = sig[n];
        const bool up = next > '5' || (next == '5' && (count > n + 1 || (D & 1) != 0));
        const Candidate &nearest = up ? upper : lower;
        const Candidate &other = up ? lower : upper;
        if (ReadBack(l, nearest) == magnitude)
            return nearest;
        if (ReadBack(l, other) == magnitude)
            return other;
    }
    return {}; // not reached: nine digits tell every binary32 apart
}

Candidate ShortestCandidate(FloatFormat format, std::uint64_t magnitude) noexcept {
    const Candidate near = NearCandidate(LayoutOf(format), magnitude);
    return near.D != 0 ? near : ExactCandidate(format, magnitude);
}

// The shortest candidates of the 16- and 8-bit formats' positive finite magnitudes, worked
// out on first use: a text is then one look-up and its layout. Eight bytes an entry, 256 KiB
// for each 16-bit format.
struct ShortDigits {
    std::uint32_t D;
    std::int16_t k;
    std::uint8_t digits;
};
template <FloatFormat Format> const ShortDigits &TableEntry(std::uint64_t magnitude) noexcept {
    static constexpr FloatLayout l = LayoutOf(Format);
    // Filled in place once, under the guard of the flag's initialisation.
    static std::array<ShortDigits, std::size_t{1} << (l.Width() - 1)> table;
    [[maybe_unused]] static const bool filled = [] {
        for (std::uint64_t m = 1; m < l.OverflowMagnitude(); ++m) {
            const Candidate c = ShortestCandidate(Format, m);
            table[m] = {static_cast<std::uint32_t>(c.D), static_cast<std::int16_t>(c.k),
                        static_cast<std::uint8_t>(c.digits)};
        }
        return true;
    }();
    return table[magnitude];
}

Candidate TableCandidate(FloatFormat format, std::uint64_t magnitude) noexcept {
    const ShortDigits *entry = nullptr;
    switch (format) {
    case FloatFormat::f16:
        entry = &TableEntry<FloatFormat::f16>(magnitude);
        break;
    case FloatFormat::bf16:
        entry = &TableEntry<FloatFormat::bf16>(magnitude);
        break;
    case FloatFormat::e5m2:
        entry = &TableEntry<FloatFormat::e5m2>(magnitude);
        break;
    case FloatFormat::e4m3:
        entry = &TableEntry<FloatFormat::e4m3>(magnitude);
        break;
    case FloatFormat::f32:
    case FloatFormat::f64:
        return ShortestCandidate(format, magnitude);
    }
    return {entry->D, entry->digits, entry->k};
}

// ---- binary32 by one product ------------------------------------------------------------

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, 12> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

// Whether X x 2^e / 10^k is an integer, for 2^e / 10^k from 1 to 10 and X below 2^27.
constexpr bool ScaledIsInteger(std::uint64_t X, int e, int k) noexcept {
    if (k >= 0) // e >= k: an integer when 5^k divides X, which it cannot past 5^11
        return k <= 11 && X % kPowersOfFive[static_cast<std::size_t>(k)] == 0;
    const int twos = k - e; // k < 0 means e < k: X must hold 2^(k - e)
    return twos < 27 && (X & ((std::uint64_t{1} << twos) - 1)) == 0;
}

// X x 2^e / 10^k as an integer part and a fraction in units of 2^-64, from the power P of
// 10^-k. The product's error is below 2^31 of those units: P lies a few units of its last
// place from 10^-k, X is below 2^27 and the point falls at bit 60 to 63.
struct FixedPoint {
    std::uint64_t integer, fraction;
};
FixedPoint Scale(std::uint64_t X, internal::ExtFloat P, int e) noexcept {
    const internal::Product128 p = internal::MulFull(X, P.f);
    const int s = -(P.e + e);
    return {(p.hi << (64 - s)) | (p.lo >> s), p.lo << (64 - s)};
}

// Units of 2^-64 within which a fraction may be the product's error around 0, 1/2 or 1.
constexpr std::uint64_t kScaleDoubt = std::uint64_t{1} << 36;
constexpr bool NearInteger(std::uint64_t fraction) noexcept {
    return fraction < kScaleDoubt || ~fraction < kScaleDoubt;
}

// The shortest candidate of a normal binary32 magnitude, or none (D 0) where a bound or the
// value lies too near a point of the decimal grid for the product to tell, which the general
// path then decides. The value c and the reach of its rounding, from lower to upper, in units
// of 2^e; scaled by 10^-k with 10^k at most 2^e, the reach spans at least 3 units, so some
// integer lies strictly inside, and the coarsest grid 10^j with a multiple inside gives the
// fewest digits: a normal value's reach is too narrow for a finer grid to give as few.
Candidate F32Candidate(std::uint64_t magnitude) noexcept {
    const std::uint64_t fraction = magnitude & 0x7FFFFF;
    const auto field = static_cast<int>(magnitude >> 23);
    const std::uint64_t c = 4 * (fraction | 0x800000);
    const std::uint64_t lower = c - (fraction == 0 && field > 1 ? 1 : 2), upper = c + 2;
    const int e = field - 150 - 2;
    const int k = FloorLog10Pow2(e);
    const internal::ExtFloat P = internal::kReadPowers[-k - internal::kLowestPower];
    const FixedPoint L = Scale(lower, P, e), U = Scale(upper, P, e);
    FixedPoint C = Scale(c, P, e);
    if (NearInteger(L.fraction) || NearInteger(U.fraction))
        return {};
    const std::uint64_t halfway = std::uint64_t{1} << 63;
    if ((C.fraction > halfway ? C.fraction - halfway : halfway - C.fraction) < kScaleDoubt)
        return {};
    if (NearInteger(C.fraction)) {
        if (!ScaledIsInteger(c, e, k))
            return {};
        C = {C.integer + (C.fraction >= halfway ? 1 : 0), 0};
    }
    // The integers strictly inside the reach, then the coarsest grid with a multiple there;
    // the value's quotient by the grid's unit beside it, with the last digit dropped and
    // whether any below it was not 0, for the rounding.
    std::uint64_t lo = L.integer + 1, hi = U.integer, r = C.integer;
    std::uint64_t last = 0;
    bool sticky = C.fraction != 0;
    int j = 0;
    for (;;) {
        const std::uint64_t next_lo = (lo + 9) / 10, next_hi = hi / 10;
        if (next_lo > next_hi)
            break;
        lo = next_lo;
        hi = next_hi;
        sticky = sticky || last != 0;
        last = r % 10;
        r /= 10;
        ++j;
    }
    // The multiple nearest the value, ties to even, held inside the reach.
    const bool up =
        j == 0 ? C.fraction > halfway : last > 5 || (last == 5 && (sticky || (r & 1) != 0));
    r = std::clamp(r + (up ? 1 : 0), lo, hi);
    const int guess = (std::bit_width(r) * 1233) >> 12;
    const int digits =
        guess + (r >= internal::kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
    return {r, digits, digits - 1 + j + k};
}

std::size_t F32ShortestText(std::uint64_t bits, char *out) noexcept {
    const bool negative = (bits & 0x80000000) != 0;
    const std::uint64_t magnitude = bits & 0x7FFFFFFF;
    const auto field = static_cast<std::uint32_t>(magnitude >> 23);
    if (field == 0 || field == 0xFF) {
        if (magnitude == 0) {
            std::memcpy(out, negative ? "-0" : "0", 2);
            return negative ? 2 : 1;
        }
        if (field == 0xFF)
            return internal::NonFiniteText(WidenedToBinary64(FloatFormat::f32, bits), out);
    }
    constexpr FloatLayout l = LayoutOf(FloatFormat::f32);
    Candidate candidate{};
    if (field != 0)
        candidate = F32Candidate(magnitude);
    if (candidate.D == 0) {
        candidate = ShortestCandidate(FloatFormat::f32, magnitude);
        for (; candidate.digits > 1 && candidate.D % 10 == 0; --candidate.digits)
            candidate.D /= 10;
    }
    const int k = candidate.k;
    const auto n = static_cast<std::size_t>(candidate.digits);
    const bool positional = Positional(candidate);
    if (positional && k >= candidate.digits - 1)
        return Write(negative, candidate, ScaledOf(l, magnitude), out);
    // The nine digit places written at once, as every candidate here is below 10^9, with
    // zeros after them, so that the digits go out by copies of fixed length; the exponent
    // has two digits, as every binary32's has.
    char nine[32];
    const auto D = static_cast<std::uint32_t>(candidate.D);
    const std::uint32_t low = D % 100000000;
    nine[0] = static_cast<char>('0' + D / 100000000);
    std::memcpy(nine + 1, &internal::kDigitPairs[2 * (low / 1000000)], 2);
    std::memcpy(nine + 3, &internal::kDigitPairs[2 * (low / 10000 % 100)], 2);
    std::memcpy(nine + 5, &internal::kDigitPairs[2 * (low / 100 % 100)], 2);
    std::memcpy(nine + 7, &internal::kDigitPairs[2 * (low % 100)], 2);
    std::memset(nine + 9, '0', sizeof nine - 9);
    const char *digits = nine + 9 - n;
    char *p = out;
    *p = '-';
    p += negative ? 1 : 0;
    if (positional && k >= 0) { // the "." inside the digits
        std::memcpy(p, digits, 9);
        const auto integer = static_cast<std::size_t>(k + 1);
        p[integer] = '.';
        std::memcpy(p + integer + 1, digits + integer, 8);
        return static_cast<std::size_t>(p + n + 1 - out);
    }
    if (positional) { // "0.", at most three zeros, the digits
        std::memcpy(p, "0.000", 5);
        p += 1 - k;
        std::memcpy(p, digits, 9);
        return static_cast<std::size_t>(p + n - out);
    }
    p[0] = digits[0];
    p[1] = '.';
    std::memcpy(p + 2, digits + 1, 8);
    p += n > 1 ? n + 1 : 1;
    *p++ = 'e';
    *p++ = k < 0 ? '-' : '+';
    const int exponent = k < 0 ? -k : k;
    std::memcpy(p, &internal::kDigitPairs[2 * static_cast<std::size_t>(exponent)], 2);
    return static_cast<std::size_t>(p + 2 - out);
}

} // namespace

std::size_t ShortestFloatText(FloatFormat format, std::uint64_t bits, char *out) noexcept {
    if (format == FloatFormat::f64)
        return ShortestText(bits, out);
    if (format == FloatFormat::f32)
        return F32ShortestText(bits & 0xFFFFFFFF, out);
    const FloatLayout l = LayoutOf(format);
    const FloatFields fields = FieldsOf(format, bits);
    if (fields.kind == FloatClass::Nan || fields.kind == FloatClass::Infinity)
        return internal::NonFiniteText(WidenedToBinary64(format, bits), out);
    if (fields.kind == FloatClass::Zero) {
        std::memcpy(out, fields.negative ? "-0" : "0", 2);
        return fields.negative ? 2 : 1;
    }
    const std::uint64_t magnitude = bits & l.MagnitudeMask();
    return Write(fields.negative, TableCandidate(format, magnitude), ScaledOf(l, magnitude), out);
}

std::string ShortestFloatText(FloatFormat format, std::uint64_t bits) {
    return internal::StringForm<kFloatShortestMax>(
        [format, bits](char *out) { return ShortestFloatText(format, bits, out); });
}

std::string ExactFloatText(FloatFormat format, std::uint64_t bits) {
    return ExactText(WidenedToBinary64(format, bits & LayoutOf(format).PatternMask()));
}

} // namespace numtext
