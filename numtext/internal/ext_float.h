#pragma once

// The 64-bit extended float under both real conversions, and its rounded product.

#include "../detail/arithmetic.h"

#include <cstdint>

namespace numtext::internal {

// f * 2^e with a 64-bit significand; normalised when bit 63 of f is set.
struct ExtFloat {
    std::uint64_t f;
    std::int16_t e;

    friend constexpr bool operator==(const ExtFloat &, const ExtFloat &) = default;
};

// Rounded, normalised product of two normalised ExtFloats. Two normalised factors give an
// upper half of at least 2^62, so one doubling always normalises it.
constexpr ExtFloat ExtMul(ExtFloat a, ExtFloat b) noexcept {
    const std::uint64_t f = MulHighRounded(a.f, b.f);
    const int clear = static_cast<int>(~f >> 63);
    return {f << clear, static_cast<std::int16_t>(a.e + b.e + 64 - clear)};
}

} // namespace numtext::internal
