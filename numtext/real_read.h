#pragma once

#include "detail/real_read_halves.h"
#include "number_format.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace numtext {

// A signalling not-a-number: the reader builds only zeros, finite values, infinities and
// 0xFFF8000000000000, so this pattern can only come back as the fallback.
inline constexpr std::uint64_t kReadRealRefused = 0x7FF0000000000001;

// Reads a decimal real ("-1.25E-3", ".5", "1e+", ...) or "Inf" / "Nan" in any case under
// the format's marks, to the exact 64 bits that the fixed-precision method gives (not
// always the correctly rounded ones). Returns the fallback's bits unchanged when the text is
// refused. "Nan" is not a refusal: it gives 0xFFF8000000000000. Allocates nothing.
inline std::uint64_t ReadReal(std::string_view text, std::uint64_t fallback,
                              const NumberFormat &format) noexcept {
    // The format is tested here, where a caller's constant format makes the test free.
    const std::uint64_t bits = format.DecimalMark == '.' && format.GroupMark == ' '
                                   ? internal::ReadUsualRealDotSpace(text)
                                   : internal::ReadUsualReal(text, format);
    if (bits != kReadRealRefused) [[likely]]
        return bits;
    return internal::ReadAnyReal(text, fallback, format);
}

// The same, with std::nullopt for a refused text. In line, so that the optional is built in
// the caller's registers rather than returned through memory.
inline std::optional<std::uint64_t> ReadReal(std::string_view text,
                                             const NumberFormat &format) noexcept {
    const std::uint64_t bits = ReadReal(text, kReadRealRefused, format);
    if (bits == kReadRealRefused)
        return std::nullopt;
    return bits;
}

} // namespace numtext
