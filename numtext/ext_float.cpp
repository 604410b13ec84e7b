#include "ext_float.h"

namespace numtext {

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
