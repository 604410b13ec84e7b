#pragma once

#include "../number_format.h"

#include <cstdint>
#include <string_view>

namespace numtext::internal {

// The reader in two halves. The first reads the usual texts (a sign, up to 19 digits around a
// ".", an exponent) under a format that leaves them as they are, and gives kReadRealRefused
// for every other text; the second reads any text. Split so that a usual text costs one call
// that keeps nothing aside for a second one: the caller holds the arguments anyway.
std::uint64_t ReadUsualReal(std::string_view text, const NumberFormat &format) noexcept;
// The first half under the window's format, "." and " ", which leaves every usual text as it
// is: the same as ReadUsualReal(text, NumberFormat{}).
std::uint64_t ReadUsualRealDotSpace(std::string_view text) noexcept;
std::uint64_t ReadAnyReal(std::string_view text, std::uint64_t fallback,
                          const NumberFormat &format) noexcept;

} // namespace numtext::internal
