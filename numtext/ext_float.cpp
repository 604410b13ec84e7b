#include "ext_float.h"

namespace numtext {

std::uint64_t MulHighRoundedPortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t mask = 0xFFFFFFFF;
    const std::uint64_t ah = a >> 32, al = a & mask;
    const std::uint64_t bh = b >> 32, bl = b & mask;
    const std::uint64_t hh = ah * bh;
    const std::uint64_t hl = ah * bl;
    const std::uint64_t lh = al * bh;
    const std::uint64_t ll = al * bl;
    // Column of bit 32: three 32-bit parts and the rounding half; at most 2^34, no overflow.
    const std::uint64_t mid = (ll >> 32) + (hl & mask) + (lh & mask) + (std::uint64_t{1} << 31);
    return hh + (hl >> 32) + (lh >> 32) + (mid >> 32);
}

std::uint64_t MulHighRounded(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b + (static_cast<u128>(1) << 63);
    return static_cast<std::uint64_t>(p >> 64);
#else
    return MulHighRoundedPortable(a, b);
#endif
}

ExtFloat ExtMul(ExtFloat a, ExtFloat b) noexcept {
    std::uint64_t f = MulHighRounded(a.f, b.f);
    int e = a.e + b.e + 64;
    // Two normalised factors give f >= 2^62, so one doubling is always enough.
    if ((f >> 63) == 0) {
        f <<= 1;
        --e;
    }
    return {f, static_cast<std::int16_t>(e)};
}

CachedPowerEntry CachedPower(int k) noexcept {
    int i = 0;
    if (k > kCachedPowerFirstK) {
        // Ceiling of (k + 450) / 18 for a positive numerator.
        i = (k - kCachedPowerFirstK + kCachedPowerStep - 1) / kCachedPowerStep;
        if (i > kCachedPowerCount - 1)
            i = kCachedPowerCount - 1;
    }
    return {kCachedPowers[i], static_cast<std::int16_t>(kCachedPowerFirstK + kCachedPowerStep * i),
            i};
}

} // namespace numtext
