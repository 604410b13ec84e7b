#pragma once

#include <array>
#include <cstdint>

namespace numtext::internal {

// Fifteen significant decimal digits (values 0 to 9, not characters) and the decimal
// exponent k of a finite binary64's magnitude: |value| ~ d1.d2...d15 x 10^k.
// Either zero gives fifteen zeros and k = 0.
struct DecimalDigits {
    std::array<std::uint8_t, 15> digits;
    std::int16_t k;
};

// bits must be a finite binary64 (exponent field below 2047); the sign bit is ignored.
// A seam for the tests, which check the digits apart from their layout: RealText takes the
// same digits in registers from RealDigitWords (digit_words.h).
DecimalDigits RealDigits(std::uint64_t bits) noexcept;

} // namespace numtext::internal
