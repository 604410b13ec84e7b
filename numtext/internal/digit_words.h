#pragma once

// The fifteen significant digits of a binary64 and their decimal exponent, as two words of
// digit lanes: in line, so that RealText takes them in registers, and RealDigits stores them.

#include "../binary64.h"
#include "../detail/arithmetic.h"
#include "powers.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace numtext::internal {

namespace digit_words {

// Bits of the binary64 nearest to log10 2, 0.30102999566398120.
inline constexpr std::uint64_t kLog10Of2Bits = 0x3FD34413509F79FF;

// Exponents e of f * 2^e (f normalised) that are written without scaling: the magnitude is
// then at least 4 and below 2^64, and its integer part fits in 64 bits.
inline constexpr int kUnscaledMinE = -61;
inline constexpr int kUnscaledMaxE = 0;

// Exponents e of the normalised significand: the smallest subnormal has -1137, the largest
// exponent field 960.
inline constexpr int kMinE = -1137;
inline constexpr int kMaxE = 960;

// The wanted decimal exponent k0 = ceil((-61 - e) log10 2) of a scaled value, in binary64
// arithmetic: -61 - e converted to binary64, multiplied by the binary64 nearest to log10 2,
// truncated toward zero, plus one when the product is positive and not whole.
constexpr int WantedExponent(int e) {
    const double product =
        static_cast<double>(kUnscaledMinE - e) * std::bit_cast<double>(kLog10Of2Bits);
    const int truncated = static_cast<int>(product);
    return truncated + (product > 0 && product != truncated ? 1 : 0);
}

// What scaling needs of e: the grid entry for the wanted exponent k0 and its K, and the
// binary point of the scaled product, shift = -ce. They depend on e alone, so the compiler
// works them out once for each of the 2098 exponents, with the same binary64 product, and
// scaling costs one load instead of a chain of conversions. An unscaled e has K = 0 and
// shift = -e, and its index is never read.
struct ScaleOfE {
    std::uint8_t index;
    std::uint8_t shift;
    std::int16_t K;
};
inline constexpr std::array<ScaleOfE, kMaxE - kMinE + 1> kScaleOfE = [] {
    std::array<ScaleOfE, kMaxE - kMinE + 1> rows{};
    for (int e = kMinE; e <= kMaxE; ++e) {
        ScaleOfE row{0, static_cast<std::uint8_t>(-e), 0};
        if (e < kUnscaledMinE || e > kUnscaledMaxE) {
            const int index = CachedPowerIndex(WantedExponent(e));
            const int ce = e + kCachedPowers[index].e + 64;
            row = {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(-ce),
                   static_cast<std::int16_t>(kCachedPowerFirstK + kCachedPowerStep * index)};
        }
        rows[static_cast<std::size_t>(e - kMinE)] = row;
    }
    return rows;
}();

// Every binary point lies in 0 .. 61, the rows of kDigitScales below.
static_assert([] {
    for (const ScaleOfE &row : kScaleOfE)
        if (row.shift > 61)
            return false;
    return true;
}());

// For every scaled e the product is not whole, so k0 is the exact ceiling, and the grid
// entries used are 8 to 43, 10^-306 to 10^324.
constexpr bool ScaledExponentsStayInGrid() {
    for (int e = kMinE; e <= kMaxE; ++e) {
        if (e >= kUnscaledMinE && e <= kUnscaledMaxE)
            continue;
        const double product =
            static_cast<double>(kUnscaledMinE - e) * std::bit_cast<double>(kLog10Of2Bits);
        const int index = CachedPowerIndex(WantedExponent(e));
        if (product == static_cast<int>(product) || index < 8 || index > 43)
            return false;
    }
    return true;
}
static_assert(ScaledExponentsStayInGrid());

// For each shift 0 .. 61 of c's binary point: the digit-count estimates t of the integer
// part's bit length when c's top bit is set (64 - shift) and when it is not (63 - shift),
// and the powers of ten 10^(18 - t) that bring each to 18 digits (10^0 for a t of 19). A row
// read once costs less than working the two estimates out.
struct DigitScale {
    std::uint64_t scaleTop, scaleNotTop;
    std::int32_t tTop, tNotTop;
};
inline constexpr std::array<DigitScale, 62> kDigitScales = [] {
    std::array<DigitScale, 62> rows{};
    for (int shift = 0; shift < 62; ++shift) {
        const int tTop = DigitCountEstimate(64 - shift);
        const int tNotTop = DigitCountEstimate(63 - shift);
        rows[static_cast<std::size_t>(shift)] = {
            kPowersOfTen[static_cast<std::size_t>(18 - (tTop > 18 ? 18 : tTop))],
            kPowersOfTen[static_cast<std::size_t>(18 - tNotTop)], tTop, tNotTop};
    }
    return rows;
}();

// Step 1: the magnitude exactly as f * 2^e with bit 63 of f set; E and F are its exponent and
// fraction fields, not both zero.
struct Normalised {
    std::uint64_t f;
    int e;
};
[[gnu::always_inline]] inline Normalised NormalisedMagnitude(std::uint32_t E,
                                                             std::uint64_t F) noexcept {
    if (E != 0)
        return {(F | (std::uint64_t{1} << Binary64::kFractionBits)) << 11,
                static_cast<int>(E) - Binary64::kBias - Binary64::kFractionBits - 11};
    const int s = std::countl_zero(F);
    return {F << s, 1 - Binary64::kBias - Binary64::kFractionBits - s};
}

// Step 2: scaling. Q = c * 2^ce approximates magnitude * 10^K and has an integer part of 1 to
// 20 digits. Outside the unscaled range, 10^K is the grid entry for the wanted exponent k0 of
// e. The product is the upper half of the 128-bit product with halves rounded up, and is
// deliberately not normalised: c >= 2^62 and -60 <= ce <= -1 for every binary64.
[[gnu::always_inline]] inline std::uint64_t ScaledSignificand(const Normalised &m,
                                                              const ScaleOfE &scaleOfE) noexcept {
    if (m.e >= kUnscaledMinE && m.e <= kUnscaledMaxE)
        return m.f;
    // floor((f * P.f + 2^63) / 2^64): the upper half, rounded up from one half.
    const Product128 scaled = MulFull(m.f, kCachedPowers[scaleOfE.index].f);
    return scaled.hi + (scaled.lo >> 63);
}

// Step 3: the first 19 digits D19 of Q (the last of them 0 when only 18 could be taken), and
// j, the number of digits of Q's integer part I = floor(Q). I has bit length L = 64 - shift
// when c has its top bit set and 63 - shift when not, and has t or t + 1 decimal digits for
// the estimate t of L (L from 3 to 64). Both estimates and their powers of ten are ready
// before c is; its top bit then picks one.
struct LeadingDigits {
    std::uint64_t D19;
    int j;
};
[[gnu::always_inline]] inline LeadingDigits FirstDigits(std::uint64_t c, int shift) noexcept {
    const DigitScale &row = kDigitScales[static_cast<std::size_t>(shift)];
    const int tTop = row.tTop, tNotTop = row.tNotTop;
    const std::uint64_t scaleTop = row.scaleTop, scaleNotTop = row.scaleNotTop;
    // The pick is made with a mask: c's top bit is a coin toss, no branch to predict.
    const std::uint64_t top = 0 - (c >> 63); // all ones or zero
    const int t = tNotTop + ((tTop - tNotTop) & static_cast<int>(top));
    const std::uint64_t scale = scaleNotTop ^ ((scaleTop ^ scaleNotTop) & top);
    // D = floor(Q * 10^(18 - t)) holds the first 18 digits of Q when I has t digits and the
    // first 19 when it has t + 1; an expansion that ends earlier is continued with zeros,
    // which round like no digits at all.
    std::uint64_t D;
    if (t <= 18) {
        // L <= 63 forces shift >= 1 (c < 2^63 only after scaling, where ce <= -1), and
        // D < 10^19 < 2^64 keeps the high half of the product below 2^shift.
        const Product128 scaled = MulFull(c, scale);
        D = (scaled.hi << (64 - shift)) | (scaled.lo >> shift);
    } else {
        D = c / 10; // Q = c, an integer of 19 or 20 digits
    }
    const bool oneMoreDigit = D >= kPowersOfTen[18];
    // D19 = D + 9 D under a mask, so that no branch is taken on what is close to a coin toss
    // for random values.
    const std::uint64_t only18 = std::uint64_t{oneMoreDigit} - 1; // all ones or zero
    return {D + ((D * 9) & only18), t + (oneMoreDigit ? 1 : 0)};
}

// Steps 4 and 5: the fifteen digits rounded from D19, as bytes, and the count j of integer
// digits, one more when the rounding carried past the first digit.
//
// Rounding to 17 digits with ties to even and then to 15 by the 16th digit alone rounds the
// fifteen digits up exactly when the 16th to 18th digits read 495 or more:
// - from 500, the 16th digit is 5 or more, and the first rounding cannot lower it (a carry
//   out of it has already raised the fifteen digits);
// - from 490 to 494, the 18th digit cuts, leaving a 4 in the 16th place;
// - from 495 to 499, the 17th digit is a 9, odd, so the 18th digit rounds it up even on a
//   tie, and the carry makes the 16th digit a 5;
// - below 490, a rounded-up 17th digit never reaches the 16th, which stays below 5.
// The digits beyond the 18th never matter, and the fifteen digits are
// floor((D19 + 5050) / 10000). They are cut in groups of 3, 4, 4 and 4, each from X directly,
// so that the four divisions run side by side.
struct FifteenDigits {
    std::uint64_t lo, hi;
    int j;
};
[[gnu::always_inline]] inline FifteenDigits RoundedDigitBytes(std::uint64_t D19, int j) noexcept {
    const std::uint64_t X = D19 + 5050; // D15 = floor(X / 10^4)
    std::uint64_t groups01, groups23;
    if (X < kPowersOfTen[19]) {
        const std::uint64_t to3 = X / kPowersOfTen[16], to7 = X / kPowersOfTen[12];
        const std::uint64_t to11 = X / kPowersOfTen[8], to15 = X / kPowersOfTen[4];
        groups01 = to3 | ((to7 - to3 * 10000) << 32);
        groups23 = (to11 - to7 * 10000) | ((to15 - to11 * 10000) << 32);
    } else { // D15 = 10^15: the rounding carried past the first digit
        groups01 = 100;
        groups23 = 0;
        ++j;
    }
    // The first group's four bytes start with a 0, which the shift drops.
    const std::uint64_t bytes01 = DigitBytes(groups01) >> 8;
    const std::uint64_t bytes23 = DigitBytes(groups23);
    return {bytes01 | (bytes23 << 56), bytes23 >> 8, j};
}

} // namespace digit_words

// Digits 1 to 8 as byte values 0 to 9 (not characters) in lo's lanes, digits 9 to 15 in the
// low seven lanes of hi with a zero lane above them, and the decimal exponent k:
// |value| ~ d1.d2...d15 x 10^k. Either zero gives zero words and k = 0.
struct DigitWords {
    std::uint64_t lo, hi;
    int k;
};

// bits must be a finite binary64 (exponent field below 2047); the sign bit is ignored. The
// steps are in digit_words above.
[[gnu::always_inline]] inline DigitWords RealDigitWords(std::uint64_t bits) noexcept {
    using namespace digit_words;
    const std::uint32_t E = Binary64::Exponent(bits);
    const std::uint64_t F = Binary64::Fraction(bits);
    if (E == 0 && F == 0)
        return {0, 0, 0};
    const Normalised m = NormalisedMagnitude(E, F);
    const ScaleOfE scaleOfE = kScaleOfE[static_cast<std::size_t>(m.e - kMinE)];
    const std::uint64_t c = ScaledSignificand(m, scaleOfE);
    const LeadingDigits first = FirstDigits(c, scaleOfE.shift); // shift 0 .. 61, -ce
    const FifteenDigits digits = RoundedDigitBytes(first.D19, first.j);
    return {digits.lo, digits.hi, digits.j - 1 - scaleOfE.K};
}

} // namespace numtext::internal
