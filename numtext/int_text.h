#pragma once

#include "detail/int_read.h"
#include "detail/int_write.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// Reads a signed 64-bit integer: leading blanks (space, tab), an optional sign, an
// optional base prefix ("$", "x", "X", "0x", "0X" hex; "&" octal; "%" binary) and digits.
// Texts over 255 bytes are refused; a NUL byte ends the text. Hex, octal and binary
// magnitudes cover all 64 bits and "-" negates modulo 2^64.
// Returns fallback when the text is refused. Allocates nothing.
std::int64_t ReadInt64(std::string_view text, std::int64_t fallback) noexcept;

// The same, with std::nullopt for a refusal. Inline over the form above, so that the
// result stays in registers rather than coming back through memory.
inline std::optional<std::int64_t> ReadInt64(std::string_view text) noexcept {
    if (std::int64_t value; internal::ReadShortDecimal(text, value))
        return value;
    // Only a refused text gives back a fallback other than its own value, so the one
    // ambiguous result, INT64_MIN, is settled by a second reading with another fallback.
    const std::int64_t value = ReadInt64(text, INT64_MIN);
    if (value != INT64_MIN || ReadInt64(text, 0) == INT64_MIN)
        return value;
    return std::nullopt;
}

// Longest text Int64Text writes: "-9223372036854775808".
inline constexpr std::size_t kInt64TextMax = 20;

// Writes the canonical decimal text of value (no "+", no padding, no groups) into out,
// which must hold kInt64TextMax bytes (bytes after the text may be overwritten); returns the
// length of the text.
inline std::size_t Int64Text(std::int64_t value, char *out) noexcept {
    return internal::WriteInt64(value, out);
}
std::string Int64Text(std::int64_t value);

// Uppercase hex of pattern, padded with "0" to at least `digits` digits (0 counts as 1,
// a negative count as 0) and never cut.
std::string HexDigits(std::uint64_t pattern, std::int32_t digits);

// Exactly sixteen uppercase hex digits into out[0..15]: HexDigits(pattern, 16) without
// allocating.
void HexDigits16(std::uint64_t pattern, char *out) noexcept;
std::string HexDigits16(std::uint64_t pattern);

// The low `width` bits of value (1 to 64) read as a two's complement integer; the bits above
// them are ignored.
constexpr std::int64_t SignExtended(std::uint64_t value, unsigned width) noexcept {
    return std::bit_cast<std::int64_t>(value << (64 - width)) >> (64 - width);
}

} // namespace numtext
