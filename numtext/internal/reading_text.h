#pragma once

#include "../binary64.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Small pieces that the reading writers share.
namespace numtext::internal {

// "+Inf", "-Inf" or "Nan" for a non-finite pattern, the double entry's own texts.
inline std::size_t NonFiniteText(std::uint64_t bits, char *out) noexcept {
    if (Binary64::IsNan(bits)) {
        std::memcpy(out, "Nan", 3);
        return 3;
    }
    std::memcpy(out, Binary64::Sign(bits) ? "-Inf" : "+Inf", 4);
    return 4;
}

// A finite binary64's magnitude as m x 2^q: m below 2^53 with the hidden bit of a normal
// number, q from -1074 (subnormals and the smallest exponent field) to 971.
struct Significand {
    std::uint64_t m;
    int q;
};
inline Significand SignificandOf(std::uint64_t bits) noexcept {
    const std::uint32_t field = Binary64::Exponent(bits);
    return {Binary64::Fraction(bits) | (field != 0 ? Binary64::kFractionMask + 1 : 0),
            (field != 0 ? static_cast<int>(field) : 1) - Binary64::kBias - Binary64::kFractionBits};
}

} // namespace numtext::internal
