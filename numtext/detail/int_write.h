#pragma once

// The integer writer, inline so that a caller writing many integers in a loop pays no call
// for each: Int64Text in int_text.h is this.

#include "arithmetic.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

// For q < 1000, the digits of q without leading zeros in the low three byte lanes, the first
// in the lowest, and their count in the top lane; 0 has no digits. One load gives a short
// number's text and its length, where counting them would cost comparisons.
inline constexpr std::array<std::uint32_t, 1000> kShortTexts = [] {
    std::array<std::uint32_t, 1000> table{};
    for (std::uint32_t q = 1; q < 1000; ++q) {
        const std::uint32_t n = q >= 100 ? 3 : q >= 10 ? 2 : 1;
        std::uint32_t lanes = 0;
        for (std::uint32_t i = n, x = q; i-- > 0; x /= 10)
            lanes |= (0x30 + x % 10) << (8 * i);
        table[q] = lanes | n << 24;
    }
    return table;
}();

// Writes the digits of m < 10^4 at out and returns their count; stores four bytes. Those
// of m / 10 come from the table, and the last digit goes in the lane after them.
inline std::size_t WriteShortDigits(std::uint32_t m, char *out) {
    const std::uint32_t q = m / 10;
    const std::uint32_t entry = kShortTexts[q];
    const std::uint32_t n = entry >> 24;
    StoreBytes((entry & 0xFFFFFF) | (0x30 + m - q * 10) << (8 * n), out, 4);
    return n + 1;
}

inline std::size_t WriteInt64(std::int64_t value, char *out) noexcept {
    // The magnitude as unsigned: 2^63 for the smallest value, which no int64 holds.
    // The "-" is always stored and the digits then start on it or after it, so that no
    // branch is taken on the sign, a coin toss in a column of mixed values.
    const std::uint64_t pattern = static_cast<std::uint64_t>(value);
    const std::size_t sign = pattern >> 63;
    const std::uint64_t m = sign != 0 ? 0 - pattern : pattern;
    *out = '-';
    out += sign;
    // Each range of lengths writes a head whose length it learns or counts, then blocks of
    // fixed length. At most 19 digits (2^63 has 19), so every store stays inside out's
    // kInt64TextMax bytes.
    if (m < 10000)
        return sign + WriteShortDigits(static_cast<std::uint32_t>(m), out);
    if (m < 100000000) {
        const std::uint32_t high = static_cast<std::uint32_t>(m) / 10000;
        const std::size_t n = WriteShortDigits(high, out);
        PutFourDigits(static_cast<std::uint32_t>(m) - high * 10000, out + n);
        return sign + n + 4;
    }
    if (m < 10000000000000000) {
        const auto high = static_cast<std::uint32_t>(m / 100000000);
        const std::size_t n = DecimalDigitCount(high);
        WriteDigitsHead(high, n, out);
        WriteEightDigits(static_cast<std::uint32_t>(m % 100000000), out + n);
        return sign + n + 8;
    }
    // m <= 2^63 < 9.3 * 10^18: the head is from 1 to 922, and the table gives it whole.
    const std::uint32_t entry = kShortTexts[m / 10000000000000000];
    const std::size_t n = entry >> 24;
    const std::uint64_t low16 = m % 10000000000000000;
    StoreBytes(entry, out, 4);
    WriteEightDigits(static_cast<std::uint32_t>(low16 / 100000000), out + n);
    WriteEightDigits(static_cast<std::uint32_t>(low16 % 100000000), out + n + 8);
    return sign + n + 16;
}

} // namespace numtext::internal
