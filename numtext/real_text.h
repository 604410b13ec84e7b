#pragma once

#include "number_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace numtext {

// Longest text RealText writes, e.g. "-0.0000123456789012345" or "-4.94065645841247E-324".
inline constexpr std::size_t kRealTextMax = 22;

// General text of the binary64 with these bits: at most 15 significant digits,
// positional for decimal exponents -5 to 14, "E" notation otherwise, no trailing zeros;
// "+Inf", "-Inf", "Nan". Writes into out (kRealTextMax bytes) and returns the length.
std::size_t RealText(std::uint64_t bits, const NumberFormat &format, char *out) noexcept;
std::string RealText(std::uint64_t bits, const NumberFormat &format);

} // namespace numtext
