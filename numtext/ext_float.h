#pragma once

#include <cstdint>

namespace numtext {

// f * 2^e with a 64-bit significand; normalised when bit 63 of f is set.
struct ExtFloat {
    std::uint64_t f;
    std::int16_t e;

    friend constexpr bool operator==(const ExtFloat &, const ExtFloat &) = default;
};

// floor((a * b + 2^63) / 2^64) from four 32 x 32-bit partial products, for compilers without
// a 128-bit integer; always compiled so that the wide path can be checked against it.
constexpr std::uint64_t MulHighRoundedPortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t mask = 0xFFFFFFFF;
    const std::uint64_t ah = a >> 32, al = a & mask;
    const std::uint64_t bh = b >> 32, bl = b & mask;
    const std::uint64_t hl = ah * bl;
    const std::uint64_t lh = al * bh;
    // Column of bit 32: three 32-bit parts and the rounding half; at most 2^34, no overflow.
    const std::uint64_t mid = ((al * bl) >> 32) + (hl & mask) + (lh & mask) + (mask + 1) / 2;
    return ah * bh + (hl >> 32) + (lh >> 32) + (mid >> 32);
}

// floor((a * b + 2^63) / 2^64): the upper half of the 128-bit product, halves rounded up.
// In the header because it sits on the critical path of both real conversions.
constexpr std::uint64_t MulHighRounded(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__) && !defined(NUMTEXT_NO_INT128)
    __extension__ using u128 = unsigned __int128;
    return static_cast<std::uint64_t>((static_cast<u128>(a) * b + (u128{1} << 63)) >> 64);
#else
    return MulHighRoundedPortable(a, b);
#endif
}

// Rounded, normalised product of two normalised ExtFloats. Two normalised factors give an
// upper half of at least 2^62, so one doubling always normalises it.
constexpr ExtFloat ExtMul(ExtFloat a, ExtFloat b) noexcept {
    const std::uint64_t f = MulHighRounded(a.f, b.f);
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

// The grid entry for the smallest K = -450 + 18 i not below k, held to the grid's ends.
CachedPowerEntry CachedPower(int k) noexcept;

// The stored grid, entry i for 10^(-450 + 18 i).
extern const ExtFloat kCachedPowers[kCachedPowerCount];

// 10^-d for d = 0 .. 17, by the same rounding rule as the grid.
inline constexpr int kSmallPowerCount = 18;
extern const ExtFloat SmallPower[kSmallPowerCount];

} // namespace numtext
