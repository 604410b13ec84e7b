#pragma once

#include "ext_float.h"
#include "number_format.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace numtext {

// Reads a decimal real ("-1.25E-3", ".5", "1e+", ...) or "Inf" / "Nan" in any case under
// the format's marks, to the exact 64 bits that the fixed-precision method gives (not
// always the correctly rounded ones). std::nullopt when the text is refused. "Nan" is not
// a refusal: it gives 0xFFF8000000000000. Allocates nothing.
std::optional<std::uint64_t> ReadReal(std::string_view text, const NumberFormat &format) noexcept;

// The same, with the caller's fallback pattern standing for a refusal.
std::uint64_t ReadReal(std::string_view text, std::uint64_t fallback,
                       const NumberFormat &format) noexcept;

// M x 10^T as binary64 bits, M from 0 to 10^19, T from -1000 to 1000 (the ends mean
// zero and infinity).
std::uint64_t DecimalToBinary64(bool negative, std::uint64_t M, int T) noexcept;

// 10^T for T from -999 to 999, or an overflow or underflow mark.
struct PowerOfTenResult {
    enum class Kind { Value, Overflow, Underflow } kind;
    ExtFloat power;
};
PowerOfTenResult PowerOfTen(int T) noexcept;

} // namespace numtext
