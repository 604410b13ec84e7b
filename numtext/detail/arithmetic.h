#pragma once

// The integer arithmetic numtext's readers and writers share: byte lanes loaded and stored
// in reading order, eight decimal digits tested and valued at once, digits written in byte
// lanes and pairs, the powers of ten below 2^64 and the digit count they give, and the
// rounded upper half of the 64 x 64-bit product (product.h).
//
// Not an interface: detail/ holds what numtext's public headers need inline for speed (the
// integer reader and writer, the real reader's halves). Other layers call the public headers.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../product.h"

namespace numtext::internal {

// ---- Byte lanes in reading order -------------------------------------------------------
// A word holds up to eight characters, the first in its lowest byte, on any machine.

// The bytes of v in the opposite order: for big-endian machines here, and public as
// numtext::ReversedBytes. No compiler intrinsic, so that every compiler takes it.
constexpr std::uint64_t ReversedBytes(std::uint64_t v) noexcept {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, v >>= 8)
        swapped = (swapped << 8) | (v & 0xFF);
    return swapped;
}
static_assert(ReversedBytes(0x0102030405060708) == 0x0807060504030201);

// Bytes p[0..size), size up to 8, as one word: the first in the lowest lane, zeros above
// the last.
inline std::uint64_t LoadBytes(const void *p, std::size_t size = 8) noexcept {
    std::uint64_t v = 0;
    std::memcpy(&v, p, size);
    if constexpr (std::endian::native == std::endian::big)
        v = ReversedBytes(v);
    return v;
}

// The lowest `size` bytes of a word (up to 8), its lowest byte first in memory.
inline void StoreBytes(std::uint64_t bytes, void *out, std::size_t size = 8) noexcept {
    if constexpr (std::endian::native == std::endian::big)
        bytes = ReversedBytes(bytes);
    std::memcpy(out, &bytes, size);
}

// ---- Eight decimal digits at once ------------------------------------------------------

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// Digit values 0 to 9 in every byte lane turned into the characters "0" to "9", and back.
inline constexpr std::uint64_t kZeroDigitLanes = 0x30 * kEachByte;

// Nonzero in every lane of w that is no character "0" to "9", and maybe in lanes after the
// first such one. A byte is a digit when its high nibble is 3 and adding 6 keeps it so
// (0x3A..0x3F move to 0x4_). A carry out of a byte needs a byte of 0xFA or more, which
// already fails the first test, so it can only mark a later lane.
constexpr std::uint64_t NonDigitLanes(std::uint64_t w) noexcept {
    constexpr std::uint64_t high = 0xF0 * kEachByte;
    return ((w & high) ^ kZeroDigitLanes) | (((w + 0x06 * kEachByte) & high) ^ kZeroDigitLanes);
}

// Whether the eight lanes of w are the characters "0" to "9".
constexpr bool AreEightDigits(std::uint64_t w) noexcept {
    return NonDigitLanes(w) == 0;
}

// x moved up by k lanes (0 to 8), "0" coming into the lanes it leaves: the digits in its low
// lanes right-aligned behind leading zeros. The XOR makes "0" bytes zero and back, and the
// shift is made in two halves so that k = 8 shifts by no more than 32 at once.
constexpr std::uint64_t ShiftInZeroDigits(std::uint64_t x, std::size_t k) noexcept {
    return ((x ^ kZeroDigitLanes) << (4 * k) << (4 * k)) ^ kZeroDigitLanes;
}

// The value of eight digit characters, the first lane the most significant digit. Once "0"
// is taken from each lane, neighbouring lanes are combined pairwise (d0 * 10 + d1, then by
// 100, then by 10^4), and no lane ever exceeds its width, so no product carries into the
// next lane.
constexpr std::uint64_t EightDigitsValue(std::uint64_t w) noexcept {
    w -= kZeroDigitLanes;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFF;
    return (w & 0xFFFF) * 10000 + (w >> 32);
}

// ---- Digits written in lanes and pairs -------------------------------------------------

// The digits of two numbers below 10^4, one in each 32-bit half of a word, as eight byte
// values in reading order: the low half's four digits, then the high half's. The lanes are
// halved twice, into 2-digit pairs in 16-bit lanes and then single digits in 8-bit lanes.
// Each lane is divided by a multiply and shift that is exact in its range
// (x * 5243 >> 19 = x / 100 for x < 43699, x * 103 >> 10 = x / 10 for x < 179) and whose
// product stays inside the lane; the mask drops what the shift brings down from the lane
// above. Quotients go into the lower lane, so that the bytes fall into memory in order.
inline std::uint64_t DigitBytes(std::uint64_t halves) noexcept {
    const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007F;
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return tens | ((pairs - tens * 10) << 8);
}

// The eight digits of x < 10^8 as byte values 0 to 9 in reading order, leading zeros kept.
inline std::uint64_t EightDigitBytes(std::uint32_t x) noexcept {
    const std::uint64_t high = x / 10000, low = x % 10000;
    return DigitBytes(high | (low << 32));
}

// "00", "01", ..., "99": two digits per table look-up halve a chain of divisions by ten.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> table{};
    for (std::size_t i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

// The four digits of x below 10^4, leading zeros included.
inline void PutFourDigits(std::uint32_t x, char *out) noexcept {
    std::memcpy(out, &kDigitPairs[2 * (x / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (x % 100)], 2);
}

// ---- Powers of ten and digit counts ----------------------------------------------------

// 10^0 .. 10^19, the powers of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> table{};
    table[0] = 1;
    for (std::size_t n = 1; n < table.size(); ++n)
        table[n] = table[n - 1] * 10;
    return table;
}();

// t = floor(bits * log10 2) for a bit length from 0 to 64: 1233 / 4096 lies just above
// log10 2, close enough in that range. A number of that bit length has t or t + 1 digits.
constexpr int DigitCountEstimate(int bits) noexcept {
    return (bits * 1233) >> 12;
}
static_assert([] {
    for (int bits = 1; bits <= 64; ++bits) {
        // 10^t <= 2^(bits - 1) < 2^bits <= 10^(t + 1) with one power compared exactly.
        const int t = DigitCountEstimate(bits);
        const std::uint64_t low = std::uint64_t{1} << (bits - 1);
        if (kPowersOfTen[static_cast<std::size_t>(t)] / 10 > low)
            return false;
        if (t + 1 < 20 && kPowersOfTen[static_cast<std::size_t>(t + 1)] / 2 <= (low - 1))
            return false;
    }
    return true;
}());

// Number of decimal digits of m, 1 for 0: m lies in [10^(t-1), 10^(t+1)) for the estimate t.
inline std::size_t DecimalDigitCount(std::uint64_t m) noexcept {
    const auto t = static_cast<std::size_t>(DigitCountEstimate(std::bit_width(m | 1)));
    return t + ((m | 1) >= kPowersOfTen[t]);
}

// ---- The 64 x 64-bit product -----------------------------------------------------------

// The 64 x 64-bit product is public (product.h); numtext's own code names it from here.
using numtext::MulFull;
using numtext::MulFullPortable;
using numtext::Product128;

// floor((a * b + 2^63) / 2^64): the upper half of the product, halves rounded up. Adding
// 2^63 carries into the upper half exactly when the lower half's top bit is set.
constexpr std::uint64_t MulHighRounded(std::uint64_t a, std::uint64_t b) noexcept {
    const Product128 p = MulFull(a, b);
    return p.hi + (p.lo >> 63);
}

// The same by the portable path on every compiler.
constexpr std::uint64_t MulHighRoundedPortable(std::uint64_t a, std::uint64_t b) noexcept {
    const Product128 p = MulFullPortable(a, b);
    return p.hi + (p.lo >> 63);
}

// floor(x log10 2) for the binary exponents of every binary format up to binary64 and beyond:
// 78913 / 2^18 lies close enough to log10 2 that no product in this range falls on the other
// side of an integer.
constexpr int FloorLog10Pow2(int x) noexcept {
    return (x * 78913) >> 18; // an arithmetic shift: floor also for negative x
}
static_assert([] {
    for (int x = -1100; x <= 1100; ++x) {
        const double exact = x * 0.30102999566398120;
        const int floor = static_cast<int>(exact) - (exact < 0 && exact != static_cast<int>(exact));
        if (FloorLog10Pow2(x) != floor)
            return false;
    }
    return true;
}());

} // namespace numtext::internal
