#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Further readings of a 64-bit pattern, beside the window's own integer and double texts.
// Each writer takes the pattern, writes into a caller's buffer of the size named beside it and
// returns the number of bytes written; the std::string forms allocate the returned text only.
// None of them throws. Non-finite doubles are written as the double entry writes them:
// "+Inf", "-Inf", and "Nan" for every not-a-number.
namespace numtext {

// "18446744073709551615".
inline constexpr std::size_t kUnsignedTextMax = 20;
// "1777777777777777777777".
inline constexpr std::size_t kOctalTextMax = 22;
// "-0x1.fffffffffffffp+1023" and "-0x0.fffffffffffffp-1022".
inline constexpr std::size_t kHexFloatTextMax = 24;
// "-2.2250738585072014e-308": 17 digits, a point, a sign and a five-character exponent; a
// positional form is only taken when it is no longer.
inline constexpr std::size_t kShortestTextMax = 24;
inline constexpr std::size_t kRoundTripTextMax = 24;
// "-0." and the 1074 decimal places of a multiple of 2^-1074 below 1; a value of 1 or more has
// at most 309 integer digits and 1074 - 309 places, as its binary point moves with it.
inline constexpr std::size_t kExactTextMax = 1077;

// The pattern as an unsigned decimal integer.
std::size_t UnsignedText(std::uint64_t bits, char *out) noexcept;
std::string UnsignedText(std::uint64_t bits);

// The pattern in octal digits, no leading zeros, "0" for zero (the integer entry reads it
// back after "&").
std::size_t OctalText(std::uint64_t bits, char *out) noexcept;
std::string OctalText(std::uint64_t bits);

// The C hexadecimal floating text, "0x1.999999999999ap-4": the leading digit 1 (normal) or 0
// (subnormal, zero), the 13 fraction digits in lower case without trailing zeros, and the
// unbiased binary exponent, -1022 for subnormals and +0 for zeros.
std::size_t HexFloatText(std::uint64_t bits, char *out) noexcept;
std::string HexFloatText(std::uint64_t bits);

// The shortest text that a correctly rounding reader reads back to these bits, laid out as
// std::to_chars(first, last, double) lays it out.
std::size_t ShortestText(std::uint64_t bits, char *out) noexcept;
std::string ShortestText(std::uint64_t bits);

// The shortest text that ReadReal, under the window's format, reads back to these bits: the
// exact value rounded to n = 1, 2, ... 17 significant digits (ties to even), trailing zeros
// dropped, laid out as ShortestText lays out its digits (a positional integer padded with
// zeros); the first n that reads back wins. "0", "-0", "+Inf" and "-Inf". Returns 0
// (std::nullopt) for every not-a-number, which the double entry refuses whatever its text,
// and for a finite pattern that no n reaches.
std::size_t RoundTripText(std::uint64_t bits, char *out) noexcept;
std::optional<std::string> RoundTripText(std::uint64_t bits);

// Every digit of the exact value, positional, without exponent and without trailing zeros:
// "0.1000000000000000055511151231257827021181583404541015625"; "-0" for negative zero.
std::size_t ExactText(std::uint64_t bits, char *out) noexcept;
std::string ExactText(std::uint64_t bits);

} // namespace numtext
