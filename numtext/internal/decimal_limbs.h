#pragma once

// Natural numbers in base 10^9 for the exact decimal texts: built directly in that base as a
// small part times a stored power 5^(56 j) or 2^(64 j), in one pass of short columns, so that
// their digits need no conversion from binary afterwards.

#include "../detail/arithmetic.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace numtext::internal {

inline constexpr std::uint32_t kLimbBase = 1000000000;

// The factors one step of a small part multiplies by: 5^1 to 5^14 and 2^1 to 2^32. A limb
// times a factor, plus a carry below the factor, must fit 64 bits:
// (10^9 - 1) x f + f <= 10^9 x 2^34 < 2^64.
inline constexpr std::uint64_t kMaxLimbFactor = std::uint64_t{1} << 34;
static_assert(kLimbBase * kMaxLimbFactor / kMaxLimbFactor == kLimbBase);
inline constexpr int kMaxFivesPerStep = 14;
inline constexpr std::array<std::uint64_t, kMaxFivesPerStep + 1> kLimbPowersOfFive = [] {
    std::array<std::uint64_t, kMaxFivesPerStep + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();
static_assert(kLimbPowersOfFive[kMaxFivesPerStep] <= kMaxLimbFactor &&
              kLimbPowersOfFive[kMaxFivesPerStep] * 5 > kMaxLimbFactor);

// A natural number in base 10^9, least significant limb first, in at most Capacity limbs.
template <std::size_t Capacity> struct Limbs {
    std::array<std::uint32_t, Capacity> limbs;
    std::size_t size = 0;

    // Zero, every limb set, as a table worked out by the compiler must be.
    constexpr Limbs() noexcept : limbs{} {}
    // Zero, the limbs left unset: a large scratch number that is written before it is read.
    struct Unset {};
    constexpr explicit Limbs(Unset) noexcept {}
    constexpr explicit Limbs(std::uint64_t m) noexcept : limbs{} {
        do {
            limbs[size++] = static_cast<std::uint32_t>(m % kLimbBase);
            m /= kLimbBase;
        } while (m != 0);
    }

    // *this x factor, factor at most kMaxLimbFactor.
    constexpr void Multiply(std::uint64_t factor) noexcept {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t x = limbs[i] * factor + carry;
            carry = x / kLimbBase;
            limbs[i] = static_cast<std::uint32_t>(x - carry * kLimbBase);
        }
        while (carry != 0) {
            limbs[size++] = static_cast<std::uint32_t>(carry % kLimbBase);
            carry /= kLimbBase;
        }
    }

    // *this + y; the capacity holds the sum.
    constexpr void Add(std::uint64_t y) noexcept {
        for (std::size_t i = 0; y != 0; ++i) {
            if (i == size)
                limbs[size++] = 0;
            y += limbs[i];
            limbs[i] = static_cast<std::uint32_t>(y % kLimbBase);
            y /= kLimbBase;
        }
    }

    constexpr void MultiplyByFives(int count) noexcept {
        for (; count > 0; count -= kMaxFivesPerStep)
            Multiply(
                kLimbPowersOfFive[static_cast<std::size_t>(std::min(count, kMaxFivesPerStep))]);
    }

    constexpr void MultiplyByTwos(int count) noexcept {
        for (; count > 0; count -= 32)
            Multiply(std::uint64_t{1} << std::min(count, 32));
    }
};

// 5^(Step j) or 2^(Step j) for j below Count, worked out by the compiler, each from the one
// before it.
template <std::size_t Capacity, std::size_t Count, int Step, bool Fives>
constexpr std::array<Limbs<Capacity>, Count> LimbPowerTable() {
    std::array<Limbs<Capacity>, Count> table{};
    table[0] = Limbs<Capacity>(1);
    for (std::size_t j = 1; j < Count; ++j) {
        table[j] = table[j - 1];
        if constexpr (Fives)
            table[j].MultiplyByFives(Step);
        else
            table[j].MultiplyByTwos(Step);
    }
    return table;
}

// small x power x 10^(9 shift), by columns, into out: a column adds at most 18 products below
// 10^18 and a carry below 2^64 / 10^9, which stays below 2^64.
template <std::size_t A, std::size_t B, std::size_t C>
void MultiplyInto(const Limbs<A> &small, const Limbs<B> &power, Limbs<C> &out,
                  std::size_t shift = 0) noexcept {
    static_assert(A <= 18 && 18 * 999999999ull * 999999999ull <= ~0ull - ~0ull / kLimbBase);
    const std::size_t size = small.size + power.size;
    std::fill_n(out.limbs.begin(), shift, 0u);
    std::uint64_t carry = 0;
    for (std::size_t c = 0; c < size; ++c) {
        std::uint64_t column = carry;
        const std::size_t first = c >= power.size ? c - power.size + 1 : 0;
        const std::size_t last = std::min(c + 1, small.size);
        for (std::size_t i = first; i < last; ++i)
            column += std::uint64_t{small.limbs[i]} * power.limbs[c - i];
        carry = column / kLimbBase;
        out.limbs[shift + c] = static_cast<std::uint32_t>(column - carry * kLimbBase);
    }
    out.size = shift + size;
    while (out.size > 1 && out.limbs[out.size - 1] == 0)
        --out.size;
}

// Nine digits of a limb, leading zeros included.
inline void PutNineDigits(std::uint32_t limb, char *out) noexcept {
    out[0] = static_cast<char>('0' + limb / 100000000);
    limb %= 100000000;
    PutFourDigits(limb / 10000, out + 1);
    PutFourDigits(limb % 10000, out + 5);
}

inline std::size_t DigitCount(std::uint32_t limb) noexcept {
    std::size_t count = 1;
    for (std::uint32_t p = 10; count < 9 && limb >= p; p *= 10)
        ++count;
    return count;
}

// All digits of n, most significant first, without leading zeros; returns their number.
template <std::size_t Capacity>
std::size_t PutDigits(const Limbs<Capacity> &n, char *out) noexcept {
    const std::uint32_t top = n.limbs[n.size - 1];
    const std::size_t topCount = DigitCount(top);
    char topDigits[9];
    PutNineDigits(top, topDigits);
    std::memcpy(out, topDigits + 9 - topCount, topCount);
    char *p = out + topCount;
    for (std::size_t i = n.size - 1; i-- > 0; p += 9)
        PutNineDigits(n.limbs[i], p);
    return static_cast<std::size_t>(p - out);
}

} // namespace numtext::internal
