#pragma once

// The integer writer, inline so that a caller writing many integers in a loop pays no call
// for each: Int64Text in int_text.h is this.

#include "arithmetic.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace numtext::internal {

// Writes the n digits of m, 1 <= n <= 8, at out, and may write on up to out + 8: the
// leading zeros of its eight digit lanes are shifted out, so the stored word starts at the
// first digit.
inline void WriteDigitsHead(std::uint32_t m, std::size_t n, char *out) {
    StoreBytes((EightDigitBytes(m) | kZeroDigitLanes) >> (8 * (8 - n)), out);
}

// Eight digits of m < 10^8, leading zeros included, at out.
inline void WriteEightDigits(std::uint32_t m, char *out) {
    StoreBytes(EightDigitBytes(m) | kZeroDigitLanes, out);
}

// Writes the n digits of m < 10^4 at out, storing four bytes: two digit pairs, "0012" for
// 12, whose leading zeros the shift drops.
inline void WriteShortDigits(std::uint32_t m, std::size_t n, char *out) {
    std::uint32_t four;
    std::memcpy(&four, &kDigitPairs[2 * (m / 100)], 2);
    std::memcpy(reinterpret_cast<char *>(&four) + 2, &kDigitPairs[2 * (m % 100)], 2);
    if constexpr (std::endian::native == std::endian::little)
        four >>= 8 * (4 - n);
    else
        four <<= 8 * (4 - n);
    std::memcpy(out, &four, 4);
}

// Writes the n digits of m >= 10^4 at out in blocks of eight, the first block shortened to
// what is left; every store stays below out + max(n, 8).
inline void WriteLongDigits(std::uint64_t m, std::size_t n, char *out) {
    if (n <= 8) {
        WriteDigitsHead(static_cast<std::uint32_t>(m), n, out);
    } else if (n <= 16) {
        WriteDigitsHead(static_cast<std::uint32_t>(m / 100000000), n - 8, out);
        WriteEightDigits(static_cast<std::uint32_t>(m % 100000000), out + n - 8);
    } else {
        const std::uint64_t low16 = m % 10000000000000000;
        WriteDigitsHead(static_cast<std::uint32_t>(m / 10000000000000000), n - 16, out);
        WriteEightDigits(static_cast<std::uint32_t>(low16 / 100000000), out + n - 16);
        WriteEightDigits(static_cast<std::uint32_t>(low16 % 100000000), out + n - 8);
    }
}

inline std::size_t WriteInt64(std::int64_t value, char *out) noexcept {
    // The magnitude as unsigned: 2^63 for the smallest value, which no int64 holds.
    // The "-" is always stored and the digits then start on it or after it, so that no
    // branch is taken on the sign, a coin toss in a column of mixed values.
    const std::uint64_t pattern = static_cast<std::uint64_t>(value);
    const std::size_t sign = pattern >> 63;
    const std::uint64_t m = sign != 0 ? 0 - pattern : pattern;
    *out = '-';
    // The usual short numbers count their digits with three comparisons.
    if (m < 10000) {
        const std::size_t n = 1 + (m >= 10) + (m >= 100) + (m >= 1000);
        WriteShortDigits(static_cast<std::uint32_t>(m), n, out + sign);
        return sign + n;
    }
    // At most 19 digits (2^63 has 19), so the eight-byte stores stay inside out's
    // kInt64TextMax bytes.
    const std::size_t n = DecimalDigitCount(m);
    WriteLongDigits(m, n, out + sign);
    return sign + n;
}

} // namespace numtext::internal
