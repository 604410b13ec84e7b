#pragma once

#include "internal/arithmetic.h"

#include <cstdint>

namespace numtext {

// f * 2^e with a 64-bit significand; normalised when bit 63 of f is set.
struct ExtFloat {
    std::uint64_t f;
    std::int16_t e;

    friend constexpr bool operator==(const ExtFloat &, const ExtFloat &) = default;
};

// Rounded, normalised product of two normalised ExtFloats. Two normalised factors give an
// upper half of at least 2^62, so one doubling always normalises it.
constexpr ExtFloat ExtMul(ExtFloat a, ExtFloat b) noexcept {
    const std::uint64_t f = internal::MulHighRounded(a.f, b.f);
    const int clear = static_cast<int>(~f >> 63);
    return {f << clear, static_cast<std::int16_t>(a.e + b.e + 64 - clear)};
}

inline constexpr int kCachedPowerCount = 50;
inline constexpr int kCachedPowerFirstK = -450;
inline constexpr int kCachedPowerStep = 18;

struct CachedPowerEntry {
    ExtFloat power; // 10^K rounded to nearest
    std::int16_t K;
    int index; // 0 .. 49
};

// The index i of the smallest K = -450 + 18 i not below k, held to the grid's ends.
constexpr int CachedPowerIndex(int k) noexcept {
    if (k <= kCachedPowerFirstK)
        return 0;
    // Ceiling of (k + 450) / 18 for a positive numerator.
    const int i = (k - kCachedPowerFirstK + kCachedPowerStep - 1) / kCachedPowerStep;
    return i < kCachedPowerCount - 1 ? i : kCachedPowerCount - 1;
}

// The grid entry for the smallest K = -450 + 18 i not below k, held to the grid's ends.
CachedPowerEntry CachedPower(int k) noexcept;

// The stored grid, entry i for 10^(-450 + 18 i).
extern const ExtFloat kCachedPowers[kCachedPowerCount];

// 10^-d for d = 0 .. 17, by the same rounding rule as the grid.
inline constexpr int kSmallPowerCount = 18;
extern const ExtFloat SmallPower[kSmallPowerCount];

} // namespace numtext
