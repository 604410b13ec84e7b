/*
 * Looks up the stored power of ten for a decimal exponent.
 */
#include "ext_float.h"

namespace numtext {

CachedPowerEntry CachedPower(int k) noexcept {
    const int i = CachedPowerIndex(k);
    // K runs from -450 to 432, so narrowing loses nothing.
    return {kCachedPowers[i], static_cast<std::int16_t>(kCachedPowerFirstK + kCachedPowerStep * i),
            i};
}

} // namespace numtext
