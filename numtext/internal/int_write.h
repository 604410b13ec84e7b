#pragma once

// The integer writer, inline so that a caller writing many integers in a loop pays no call
// for each: Int64Text in int_text.h is this.

#include "digit_bytes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace numtext::internal {

// "00", "01", ..., "99": short numbers are written a pair of digits per lookup.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> table{};
    for (int i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

// 10^0 .. 10^19, the powers of ten a 64-bit number can reach.
inline constexpr std::array<std::uint64_t, 20> kIntPowersOfTen = [] {
    std::array<std::uint64_t, 20> table{};
    std::uint64_t power = 1;
    for (auto &entry : table) {
        entry = power;
        power *= 10; // wraps harmlessly after the last entry
    }
    return table;
}();

// Number of decimal digits of m, 1 for 0. 1233 / 4096 is log10(2) closely enough that
// t = floor(bits * log10 2) for every bit count up to 64, and m lies in [10^(t-1), 10^(t+1)).
inline std::size_t DecimalDigitCount(std::uint64_t m) {
    const int bits = std::bit_width(m | 1);
    const std::size_t t = static_cast<std::size_t>(bits * 1233) >> 12;
    return t + ((m | 1) >= kIntPowersOfTen[t]);
}

// Digit values 0 to 9 in every byte lane turned into the characters "0" to "9".
inline constexpr std::uint64_t kZeroDigitLanes = 0x3030303030303030;

// Writes the n digits of m, 1 <= n <= 8, at out, and may write on up to out + 8: the
// leading zeros of its eight digit lanes are shifted out, so the stored word starts at the
// first digit.
inline void WriteDigitsHead(std::uint32_t m, std::size_t n, char *out) {
    StoreBytes((EightDigitBytes(m) | kZeroDigitLanes) >> (8 * (8 - n)),
               reinterpret_cast<unsigned char *>(out));
}

// Eight digits of m < 10^8, leading zeros included, at out.
inline void WriteEightDigits(std::uint32_t m, char *out) {
    StoreBytes(EightDigitBytes(m) | kZeroDigitLanes, reinterpret_cast<unsigned char *>(out));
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
