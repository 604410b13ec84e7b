#include "float_formats.h"

#include "detail/arithmetic.h"
#include "detail/int_write.h"
#include "internal/float_formats.h"
#include "internal/powers.h"
#include "internal/reading_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// The shortest text of a binary32, its usual format, by one product per bound; the values it
// cannot decide take the general path (float_shortest.cpp).
namespace numtext {

namespace {

using internal::Candidate;
using internal::FloorLog10Pow2;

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
        const std::uint64_t nextLo = (lo + 9) / 10, nextHi = hi / 10;
        if (nextLo > nextHi)
            break;
        lo = nextLo;
        hi = nextHi;
        sticky = sticky || last != 0;
        last = r % 10;
        r /= 10;
        ++j;
    }
    // The multiple nearest the value, ties to even, held inside the reach.
    const bool up =
        j == 0 ? C.fraction > halfway : last > 5 || (last == 5 && (sticky || (r & 1) != 0));
    r = std::clamp(r + (up ? 1 : 0), lo, hi);
    const int digits = static_cast<int>(internal::DecimalDigitCount(r));
    return {r, digits, digits - 1 + j + k};
}

} // namespace

namespace internal {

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
    internal::WriteEightDigits(low, nine + 1);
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

} // namespace internal

} // namespace numtext
