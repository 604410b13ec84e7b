#pragma once

// M x 10^T to binary64: the fixed-precision method's last step, which fixes the reader's bits.

#include "../binary64.h"
#include "ext_float.h"
#include "powers.h"

#include <bit>
#include <cstdint>

namespace numtext::internal {

// A normalised ExtFloat holds 64 significant bits; binary64 keeps 53 of them.
constexpr int kSignificandBits = Binary64::kFractionBits + 1;
constexpr int kDroppedBits = 64 - kSignificandBits;
constexpr std::uint64_t kDroppedHalf = std::uint64_t{1} << (kDroppedBits - 1);

// f x 2^e with f rounded to q, 2^52 <= q < 2^53, is q x 2^(e + 11), whose exponent field is
// e + 11 + 52 + 1023.
constexpr int kExponentFieldOffset = kDroppedBits + Binary64::kFractionBits + Binary64::kBias;

// M x 10^T as binary64 bits, M from 0 to 10^19, T from -1000 to 1000 (the ends mean zero and
// infinity): the last step of ReadReal, by its rounding. In line, for the reader's two scans.
[[gnu::always_inline]] inline std::uint64_t DecimalToBinary64(bool negative, std::uint64_t M,
                                                              int T) noexcept {
    const std::uint64_t zero = negative ? Binary64::kSignMask : 0;
    const std::uint64_t infinity = zero | Binary64::kPositiveInfinity;
    // Past the stored powers PowerOfTen marks underflow and overflow; the scan's clamped ends
    // -1000 and 1000 lie out there too. (Unsigned, so that no T can overflow.)
    if (static_cast<unsigned>(T) - static_cast<unsigned>(kLowestPower) >= kPowerCount || M == 0)
        return M == 0 || T < kLowestPower ? zero : infinity;

    // M exactly as a normalised ExtFloat f x 2^e, then times the power of ten unless that is 1.
    const int z = std::countl_zero(M);
    std::uint64_t f = M << z;
    int e = -z;
    if (T != 0) {
        const ExtFloat product =
            ExtMul({f, static_cast<std::int16_t>(e)}, kReadPowers[T - kLowestPower]);
        f = product.f;
        e = product.e;
    }

    // Round the 64-bit significand to 53 bits, half to even: up when the dropped bits are
    // above half, or at half with q odd, which is when they exceed half once q's low bit is
    // added, that is when adding half - 1 to that sum carries out of the dropped bits (the
    // sum stays below twice their range, so the carry is 0 or 1). Data-dependent, no branch.
    const std::uint64_t dropped = f & ((std::uint64_t{1} << kDroppedBits) - 1);
    std::uint64_t q = f >> kDroppedBits;
    q += (dropped + (kDroppedHalf - 1) + (q & 1)) >> kDroppedBits;

    // A q that reached 2^53 stands for 2^52 with E one higher. Adding q, hidden bit and all,
    // to E - 1 in the exponent field carries that one into it (up to infinity from E = 2046,
    // never into the sign), and in the subnormal range q / 2^h equals 2^52 / 2^(h - 1)
    // exactly, so no separate step is needed.
    const int E = e + kExponentFieldOffset;
    if (static_cast<unsigned>(E - 1) < Binary64::kExponentMax - 1)
        return (zero | (static_cast<std::uint64_t>(E - 1) << Binary64::kFractionBits)) + q;
    if (E >= static_cast<int>(Binary64::kExponentMax))
        return infinity;
    if (E < -Binary64::kFractionBits)
        return zero;

    // Subnormal: q x 2^(E - 1075) holds q / 2^(1 - E) units of 2^-1074, rounded once more, half
    // to even. A carry up to 2^52 lands in the exponent field as the smallest normal number.
    const int h = 1 - E;
    std::uint64_t units = q >> h;
    const std::uint64_t rest = q & ((std::uint64_t{1} << h) - 1);
    const std::uint64_t half = std::uint64_t{1} << (h - 1);
    if (rest > half || (rest == half && (units & 1) != 0))
        ++units;
    return zero | units;
}

} // namespace numtext::internal
