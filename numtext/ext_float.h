#pragma once

#include <cstdint>

namespace numtext {

// f * 2^e with a 64-bit significand; normalised when bit 63 of f is set.
struct ExtFloat {
    std::uint64_t f;
    std::int16_t e;

    friend constexpr bool operator==(const ExtFloat &, const ExtFloat &) = default;
};

// floor((a * b + 2^63) / 2^64): the upper half of the 128-bit product, halves rounded up.
std::uint64_t MulHighRounded(std::uint64_t a, std::uint64_t b) noexcept;

// The same from four 32 x 32-bit partial products; always compiled so the fast path can
// be checked against it.
std::uint64_t MulHighRoundedPortable(std::uint64_t a, std::uint64_t b) noexcept;

// Rounded, normalised product of two normalised ExtFloats.
ExtFloat ExtMul(ExtFloat a, ExtFloat b) noexcept;

inline constexpr int kCachedPowerCount = 50;
inline constexpr int kCachedPowerFirstK = -450;
inline constexpr int kCachedPowerStep = 18;

struct CachedPowerEntry {
    ExtFloat power; // 10^K rounded to nearest
    std::int16_t K;
    int index; // 0 .. 49
};

// The grid entry for the smallest K = -450 + 18 i not below k, held to the grid's ends.
CachedPowerEntry CachedPower(int k) noexcept;

// The stored grid, entry i for 10^(-450 + 18 i).
extern const ExtFloat kCachedPowers[kCachedPowerCount];

// 10^-d for d = 0 .. 17, by the same rounding rule as the grid.
inline constexpr int kSmallPowerCount = 18;
extern const ExtFloat SmallPower[kSmallPowerCount];

} // namespace numtext
