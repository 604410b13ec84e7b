#pragma once

// Every power of ten the real conversions use, as ExtFloats. The stored tables are the
// powers_*.inc files beside this header, which tools/gen_power_tables.py writes with exact
// integers: the grid is included here, the others in numtext/powers.cpp. The tests
// numtext_power_tables_generated_<table> rerun the generator and compare its output with the
// stored files byte for byte.

#include "ext_float.h"

#include <cstdint>

namespace numtext::internal {

// ---- The grid: 10^K for K = -450 + 18 i, i = 0 .. 49 -------------------------------------
// (tools/gen_power_tables.py grid > numtext/internal/powers_grid.inc)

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

// The stored grid, entry i for 10^(-450 + 18 i); in the header, so that tables built when
// compiling can read it.
inline constexpr ExtFloat kCachedPowers[kCachedPowerCount] = {
#include "powers_grid.inc"
};

// The grid entry for the smallest K = -450 + 18 i not below k, held to the grid's ends. A seam
// for the tests, which check the grid through it; the conversions index kCachedPowers.
CachedPowerEntry CachedPower(int k) noexcept;

// ---- Small powers: 10^-d for d = 0 .. 17, by the same rounding rule as the grid -------------
// (tools/gen_power_tables.py small > numtext/internal/powers_small.inc)

inline constexpr int kSmallPowerCount = 18;
extern const ExtFloat SmallPower[kSmallPowerCount];

// ---- The reader's powers: 10^T for T = -467 .. 432 ----------------------------------------
// (tools/gen_power_tables.py read > numtext/internal/powers_read.inc)
// The grid entry 10^K at or just above T times SmallPower's 10^-(K - T), rounded as ExtMul
// rounds. These products are not always the nearest ExtFloat to 10^T, so the table stores
// them as they come out, and reading costs one lookup and one product instead of two.

// From the grid's last entry down to its first entry times the smallest SmallPower entry.
inline constexpr int kHighestPower =
    kCachedPowerFirstK + kCachedPowerStep * (kCachedPowerCount - 1);
inline constexpr int kLowestPower = kCachedPowerFirstK - (kSmallPowerCount - 1);
inline constexpr int kPowerCount = kHighestPower - kLowestPower + 1;

// Entry T - kLowestPower is 10^T.
extern const ExtFloat kReadPowers[kPowerCount];

// 10^T for T from -999 to 999, or an overflow or underflow mark.
struct PowerOfTenResult {
    enum class Kind { Value, Overflow, Underflow } kind;
    ExtFloat power;
};
PowerOfTenResult PowerOfTen(int T) noexcept;

} // namespace numtext::internal
