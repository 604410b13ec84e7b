#include "float_formats.h"

#include "detail/arithmetic.h"
#include "internal/float_formats.h"
#include "internal/powers.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

// The shortest text of every format: binary64 by ShortestText, binary32 by its own path
// (float32_shortest.cpp), the formats of 16 bits or fewer by a table of every pattern's
// digits, each from the value's near digits or else its exact ones.
namespace numtext {

namespace internal {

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

} // namespace internal

namespace {

using internal::Candidate;
using internal::ReadBack;
using internal::Scaled;
using internal::ScaledOf;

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
    const std::size_t exactLength = ExactText(WidenedToBinary64(format, magnitude), exact);

    // The significant digits without trailing zeros, and the exponent of the first.
    char sig[kExactTextMax];
    int count = 0, position = 0, firstPosition = -1, integerDigits = -1;
    for (std::size_t i = 0; i < exactLength; ++i) {
        if (exact[i] == '.') {
            integerDigits = position;
            continue;
        }
        if (firstPosition < 0 && exact[i] == '0') {
            ++position;
            continue;
        }
        if (firstPosition < 0)
            firstPosition = position;
        sig[count++] = exact[i];
        ++position;
    }
    if (integerDigits < 0)
        integerDigits = position;
    while (sig[count - 1] == '0')
        --count;
    const int k = integerDigits - 1 - firstPosition;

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

} // namespace

namespace internal {

Candidate ShortestCandidate(FloatFormat format, std::uint64_t magnitude) noexcept {
    const Candidate near = NearCandidate(LayoutOf(format), magnitude);
    return near.D != 0 ? near : ExactCandidate(format, magnitude);
}

} // namespace internal

namespace {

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
            const Candidate c = internal::ShortestCandidate(Format, m);
            table[m] = {static_cast<std::uint32_t>(c.D), static_cast<std::int16_t>(c.k),
                        static_cast<std::uint8_t>(c.digits)};
        }
        return true;
    }();
    return table[magnitude];
}

// A format's candidates: looked up for a format of 16 bits or fewer, worked out for a wider.
template <FloatFormat Format> Candidate CandidateIn(std::uint64_t magnitude) noexcept {
    if constexpr (LayoutOf(Format).Width() <= 16) {
        const ShortDigits &entry = TableEntry<Format>(magnitude);
        return {entry.D, entry.digits, entry.k};
    } else {
        return internal::ShortestCandidate(Format, magnitude);
    }
}

// CandidateIn of every format, in the order of kFloatFormats.
using CandidateFunction = Candidate (*)(std::uint64_t) noexcept;
template <std::size_t... I>
constexpr std::array<CandidateFunction, sizeof...(I)>
CandidateFunctions(std::index_sequence<I...>) {
    return {&CandidateIn<kFloatFormats[I].format>...};
}
constexpr auto kCandidateFunctions =
    CandidateFunctions(std::make_index_sequence<kFloatFormats.size()>());

Candidate TableCandidate(FloatFormat format, std::uint64_t magnitude) noexcept {
    return kCandidateFunctions[static_cast<std::size_t>(format)](magnitude);
}

} // namespace

std::size_t ShortestFloatText(FloatFormat format, std::uint64_t bits, char *out) noexcept {
    if (format == FloatFormat::f64)
        return ShortestText(bits, out);
    if (format == FloatFormat::f32)
        return internal::F32ShortestText(bits & 0xFFFFFFFF, out);
    const FloatLayout l = LayoutOf(format);
    const FloatFields fields = FieldsOf(format, bits);
    if (fields.kind == FloatClass::Nan || fields.kind == FloatClass::Infinity)
        return internal::NonFiniteText(WidenedToBinary64(format, bits), out);
    if (fields.kind == FloatClass::Zero) {
        std::memcpy(out, fields.negative ? "-0" : "0", 2);
        return fields.negative ? 2 : 1;
    }
    const std::uint64_t magnitude = bits & l.MagnitudeMask();
    return internal::Write(fields.negative, TableCandidate(format, magnitude),
                           ScaledOf(l, magnitude), out);
}

std::string ShortestFloatText(FloatFormat format, std::uint64_t bits) {
    return internal::StringForm<kFloatShortestMax>(
        [format, bits](char *out) { return ShortestFloatText(format, bits, out); });
}

} // namespace numtext
