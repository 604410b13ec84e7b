#include "real_digits.h"

#include "binary64.h"
#include "ext_float.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace numtext {
namespace {

// 10^n for n = 0 .. 19; 10^19 is the largest power of ten below 2^64.
constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t n = 1; n < p.size(); ++n)
        p[n] = p[n - 1] * 10;
    return p;
}();

// Bits of the binary64 nearest to log10 2, 0.30102999566398120.
constexpr std::uint64_t kLog10Of2Bits = 0x3FD34413509F79FF;

// Exponents e of f * 2^e (f normalised) that are written without scaling: the magnitude is
// then at least 4 and below 2^64, and its integer part fits in 64 bits.
constexpr int kUnscaledMinE = -61;
constexpr int kUnscaledMaxE = 0;

struct Product128 {
    std::uint64_t hi, lo;
};

// The exact 128-bit product a * b.
inline Product128 MulFull(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__) && !defined(NUMTEXT_NO_INT128)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    // Schoolbook product of the 32-bit halves; the middle column is below 3 * 2^32.
    const std::uint64_t mask = 0xFFFFFFFF;
    const std::uint64_t ah = a >> 32, al = a & mask;
    const std::uint64_t bh = b >> 32, bl = b & mask;
    const std::uint64_t ll = al * bl;
    const std::uint64_t hl = ah * bl;
    const std::uint64_t lh = al * bh;
    const std::uint64_t mid = (ll >> 32) + (hl & mask) + (lh & mask);
    return {ah * bh + (hl >> 32) + (lh >> 32) + (mid >> 32), (mid << 32) | (ll & mask)};
#endif
}

// Number of decimal digits of v >= 1. With L the bit length of v, v has either
// t = floor(L * 1233 / 4096) digits or one more (1233 / 4096 is just above log10 2, and the
// estimate is exact enough for every L up to 64), and it has t + 1 when v >= 10^t.
inline int DecimalLength(std::uint64_t v) noexcept {
    const int bit_length = 64 - std::countl_zero(v);
    const int t = (bit_length * 1233) >> 12;
    return t + (v >= kPow10[t] ? 1 : 0);
}

// The eight decimal digits of v < 10^8 as byte values, most significant first. The digits
// are split in lanes of one 64-bit word: two 4-digit halves in 32-bit lanes, then 2-digit
// pairs in 16-bit lanes, then single digits in 8-bit lanes. Each lane is divided by a
// multiply and shift that is exact in its range (x * 5243 >> 19 = x / 100 for x < 43699,
// x * 103 >> 10 = x / 10 for x < 179) and whose product never leaves the lane; the mask
// drops what the shift brings in from the lane above. The leading part of each split goes
// into the lower lane, so that the bytes fall into memory in reading order.
inline std::uint64_t EightDigitBytes(std::uint32_t v) noexcept {
    const std::uint64_t halves = (v / 10000) | (std::uint64_t{v % 10000} << 32);
    const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007F;
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return tens | ((pairs - tens * 10) << 8);
}

inline void StoreDigitBytes(std::uint64_t bytes, std::uint8_t *out) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &bytes, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<std::uint8_t>(bytes >> (8 * i));
    }
}

} // namespace

DecimalDigits RealDigits(std::uint64_t bits) noexcept {
    DecimalDigits result{};
    const std::uint32_t E = Binary64::Exponent(bits);
    const std::uint64_t F = Binary64::Fraction(bits);
    if (E == 0 && F == 0)
        return result; // fifteen zeros, k = 0

    // The magnitude exactly as f * 2^e with bit 63 of f set.
    std::uint64_t f;
    int e;
    if (E != 0) {
        f = (F | (std::uint64_t{1} << Binary64::kFractionBits)) << 11;
        e = static_cast<int>(E) - Binary64::kBias - Binary64::kFractionBits - 11;
    } else {
        const int s = std::countl_zero(F);
        f = F << s;
        e = 1 - Binary64::kBias - Binary64::kFractionBits - s;
    }

    // Q = c * 2^ce approximates magnitude * 10^K and has an integer part of 1 to 20 digits.
    // Outside the unscaled range, K is the grid exponent at or above
    // k0 = ceil((-61 - e) * log10 2), the one binary64 product of the conversion; k0 is
    // never whole there, so truncation plus one is the ceiling for positive products and
    // truncation alone for negative ones. The product is the upper half of the 128-bit
    // product with halves rounded up, and is deliberately not normalised: c >= 2^62 and
    // -60 <= ce <= -1 for every binary64.
    std::uint64_t c = f;
    int ce = e;
    int K = 0;
    if (e < kUnscaledMinE || e > kUnscaledMaxE) {
        const double product =
            static_cast<double>(kUnscaledMinE - e) * std::bit_cast<double>(kLog10Of2Bits);
        int k0 = static_cast<int>(product);
        if (product > 0 && product != static_cast<double>(k0))
            ++k0;
        const CachedPowerEntry power = CachedPower(k0);
        c = MulHighRounded(f, power.power.f);
        ce = e + power.power.e + 64;
        K = power.K;
    }

    // The first 18 digits of Q's decimal expansion as the integer D = floor(Q * 10^(18 - j)),
    // 10^17 <= D < 10^18, with j the number of digits of the integer part I, and whether
    // anything nonzero lies beyond them. Shorter expansions end in implied zeros, which
    // round exactly like the missing digits.
    const int shift = -ce; // 0 .. 61
    const std::uint64_t fraction_mask = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t integer_part = c >> shift;
    int j = DecimalLength(integer_part);
    std::uint64_t D;
    bool sticky;
    if (j <= 18) {
        // I < 10^18 < 2^63 <= c forces shift >= 1, and D < 2^64 keeps the high half below
        // 2^shift.
        const Product128 scaled = MulFull(c, kPow10[18 - j]);
        D = (scaled.hi << (64 - shift)) | (scaled.lo >> shift);
        sticky = (scaled.lo & fraction_mask) != 0;
    } else {
        const std::uint64_t divisor = kPow10[j - 18];
        D = integer_part / divisor;
        sticky = (integer_part % divisor) != 0 || (c & fraction_mask) != 0;
    }

    // First rounding, to 17 digits with ties to even on the 18th digit and the rest.
    std::uint64_t D17 = D / 10;
    const std::uint64_t digit18 = D - D17 * 10;
    if (digit18 > 5 || (digit18 == 5 && (sticky || (D17 & 1) != 0)))
        ++D17;
    // Second rounding, to 15 digits on the 16th digit alone: it is 5 or more exactly when the
    // last two digits are 50 or more. A carry out of the first rounding (D17 = 10^17) leaves
    // nothing for the second one and comes out here as the same 10^15.
    std::uint64_t D15 = (D17 + 50) / 100;
    if (D15 == kPow10[15]) {
        D15 = kPow10[14];
        ++j;
    }

    // D15 = high * 10^8 + low with high below 10^7, so the first of its eight bytes is 0.
    std::uint8_t bytes[16];
    StoreDigitBytes(EightDigitBytes(static_cast<std::uint32_t>(D15 / kPow10[8])), bytes);
    StoreDigitBytes(EightDigitBytes(static_cast<std::uint32_t>(D15 % kPow10[8])), bytes + 8);
    std::memcpy(result.digits.data(), bytes + 1, 15);
    result.k = static_cast<std::int16_t>(j - 1 - K);
    return result;
}

} // namespace numtext
