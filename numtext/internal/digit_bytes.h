#pragma once

// Decimal digits as byte lanes of one 64-bit word, shared by the writers of integers and of
// real digits.

#include <bit>
#include <cstdint>
#include <cstring>

namespace numtext::internal {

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

// Eight bytes from a word, its lowest byte first in memory, on any machine.
inline void StoreBytes(std::uint64_t bytes, unsigned char *out) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &bytes, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<unsigned char>(bytes >> (8 * i));
    }
}

// The eight digits of x < 10^8 as byte values 0 to 9 in reading order, leading zeros kept.
inline std::uint64_t EightDigitBytes(std::uint32_t x) noexcept {
    const std::uint64_t high = x / 10000, low = x % 10000;
    return DigitBytes(high | (low << 32));
}

} // namespace numtext::internal
