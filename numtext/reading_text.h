#pragma once

#include "binary64.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Small pieces that the reading writers share.
namespace numtext::detail {

// "+Inf", "-Inf" or "Nan" for a non-finite pattern, the double entry's own texts.
inline std::size_t NonFiniteText(std::uint64_t bits, char *out) noexcept {
    if (Binary64::IsNan(bits)) {
        std::memcpy(out, "Nan", 3);
        return 3;
    }
    std::memcpy(out, Binary64::Sign(bits) ? "-Inf" : "+Inf", 4);
    return 4;
}

// The std::string form of a buffer writer whose texts are at most Max bytes.
template <std::size_t Max, class Writer> std::string TextOf(std::uint64_t bits, Writer writer) {
    char buffer[Max];
    return std::string(buffer, writer(bits, buffer));
}

} // namespace numtext::detail
