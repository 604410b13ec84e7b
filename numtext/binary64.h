/*
 * Takes raw 64-bit patterns apart with integer shifts and masks, usable at compile time, and tells
 * NaN and finite values by the exponent and fraction fields alone.
 */
#pragma once

#include <cstdint>

namespace numtext {

// Layout of an IEEE 754 binary64, in one place instead of magic numbers.
struct Binary64 {
    static constexpr int kFractionBits = 52;
    static constexpr int kExponentBits = 11;
    static constexpr int kBias = 1023;
    static constexpr std::uint64_t kSignMask = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
    static constexpr std::uint32_t kExponentMax = (1u << kExponentBits) - 1; // 2047
    static constexpr std::uint64_t kPositiveInfinity = 0x7FF0000000000000;
    static constexpr std::uint64_t kNegativeInfinity = 0xFFF0000000000000;
    // Sign and top fraction bit set: the quiet NaN that x86 SSE arithmetic gives for an invalid
    // operation.
    static constexpr std::uint64_t kDefaultNan = 0xFFF8000000000000;

    static constexpr bool Sign(std::uint64_t bits) { return (bits >> 63) != 0; }
    static constexpr std::uint32_t Exponent(std::uint64_t bits) {
        // The shift leaves the sign in bit 11 and the mask drops it: 0xBFF0000000000000 (-1.0)
        // gives 0xBFF, then 0x3FF = 1023, still biased.
        return static_cast<std::uint32_t>(bits >> kFractionBits) & kExponentMax;
    }
    static constexpr std::uint64_t Fraction(std::uint64_t bits) { return bits & kFractionMask; }
    static constexpr bool IsNan(std::uint64_t bits) {
        // A zero fraction under the top exponent is an infinity, so both tests are needed.
        return Exponent(bits) == kExponentMax && Fraction(bits) != 0;
    }
    static constexpr bool IsFinite(std::uint64_t bits) { return Exponent(bits) != kExponentMax; }
};

} // namespace numtext
