#pragma once

#include <cstdint>

namespace numtext {

// M x 10^T as binary64 bits, M from 0 to 10^19, T from -1000 to 1000 (the ends mean
// zero and infinity): the last step of ReadReal, by the same rounding.
std::uint64_t DecimalToBinary64(bool negative, std::uint64_t M, int T) noexcept;

} // namespace numtext
