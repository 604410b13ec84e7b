#include "detail/arithmetic.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

#include <algorithm>
#include <array>
#include <bit>

namespace numtext {

namespace {

// A finite binary64 is m x 2^q with m < 2^53 and q from -1074 to 971. For q >= 0 its digits
// are those of the integer m x 2^q; for q < 0 they are those of m x 5^-q, since
// m x 2^q = m x 5^-q / 10^-q, with the decimal point -q places from the right. The integer is
// built directly in base 10^9, so no conversion from binary follows, as the product of a
// small part, m x 5^r or m x 2^r built by a few multiplications, and a stored power
// 5^(56 j) or 2^(64 j): one pass of short columns instead of a pass per factor.
//
// Size bounds, from the logarithms: m x 2^q < 2^1024 < 10^309, and m x 5^-q < 2^53 x 5^1074
// < 10^767 (15.96 + 750.70), 86 limbs of nine digits. The stored powers reach 5^1064 < 10^744
// (83 limbs) and 2^960 < 10^290 (33 limbs); the small parts m x 5^55 < 10^55 (7 limbs) and
// m x 2^63 < 10^35 (4 limbs).
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kMaxDigits = 767;
constexpr std::size_t kMaxLimbs = (kMaxDigits + 8) / 9;
constexpr int kFivesStep = 56, kTwosStep = 64;
constexpr std::size_t kFivePowerCount = 1074 / kFivesStep + 1, kTwoPowerCount = 971 / kTwosStep + 1;
constexpr std::size_t kFivePowerLimbs = 83, kTwoPowerLimbs = 33, kSmallLimbs = 7;

// The factors one step of a small part multiplies by: 5^1 to 5^14 and 2^1 to 2^32. A limb
// times a factor, plus a carry below the factor, must fit 64 bits:
// (10^9 - 1) x f + f <= 10^9 x 2^34 < 2^64.
constexpr std::uint64_t kMaxFactor = std::uint64_t{1} << 34;
static_assert(kLimbBase * kMaxFactor / kMaxFactor == kLimbBase);
constexpr int kMaxFivesPerStep = 14;
constexpr std::array<std::uint64_t, kMaxFivesPerStep + 1> kPowersOfFive = [] {
    std::array<std::uint64_t, kMaxFivesPerStep + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();
static_assert(kPowersOfFive[kMaxFivesPerStep] <= kMaxFactor &&
              kPowersOfFive[kMaxFivesPerStep] * 5 > kMaxFactor);

// A natural number in base 10^9, least significant limb first, in at most Capacity limbs.
template <std::size_t Capacity> struct Limbs {
    std::array<std::uint32_t, Capacity> limbs{};
    std::size_t size = 0;

    constexpr Limbs() = default;
    constexpr explicit Limbs(std::uint64_t m) noexcept {
        do {
            limbs[size++] = static_cast<std::uint32_t>(m % kLimbBase);
            m /= kLimbBase;
        } while (m != 0);
    }

    // *this x factor, factor at most kMaxFactor.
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

    constexpr void MultiplyByFives(int count) noexcept {
        for (; count > 0; count -= kMaxFivesPerStep)
            Multiply(kPowersOfFive[static_cast<std::size_t>(std::min(count, kMaxFivesPerStep))]);
    }

    constexpr void MultiplyByTwos(int count) noexcept {
        for (; count > 0; count -= 32)
            Multiply(std::uint64_t{1} << std::min(count, 32));
    }
};

// 5^(56 j) and 2^(64 j), worked out by the compiler with the multiplications above.
template <std::size_t Capacity, std::size_t Count, int Step, bool Fives>
constexpr std::array<Limbs<Capacity>, Count> PowerTable() {
    std::array<Limbs<Capacity>, Count> table{};
    for (std::size_t j = 0; j < Count; ++j) {
        Limbs<Capacity> power(1);
        if constexpr (Fives)
            power.MultiplyByFives(Step * static_cast<int>(j));
        else
            power.MultiplyByTwos(Step * static_cast<int>(j));
        table[j] = power;
    }
    return table;
}

constexpr auto kFivePowers = PowerTable<kFivePowerLimbs, kFivePowerCount, kFivesStep, true>();
constexpr auto kTwoPowers = PowerTable<kTwoPowerLimbs, kTwoPowerCount, kTwosStep, false>();
static_assert(kFivePowers.back().size == kFivePowerLimbs &&
              kTwoPowers.back().size == kTwoPowerLimbs);

using Decimal = Limbs<kSmallLimbs + kFivePowerLimbs>;
// Room for every magnitude's digits.
static_assert(kSmallLimbs + kFivePowerLimbs >= kMaxLimbs);

// small x power, by columns: a column adds at most kSmallLimbs products below 10^18 and a
// carry below 2^64 / 10^9, which stays below 2^64.
static_assert(kSmallLimbs * 999999999ull * 999999999ull <= ~0ull - ~0ull / kLimbBase);
template <std::size_t A, std::size_t B>
void MultiplyInto(const Limbs<A> &small, const Limbs<B> &power, Decimal &out) noexcept {
    const std::size_t size = small.size + power.size;
    std::uint64_t carry = 0;
    for (std::size_t c = 0; c < size; ++c) {
        std::uint64_t column = carry;
        const std::size_t first = c >= power.size ? c - power.size + 1 : 0;
        const std::size_t last = std::min(c + 1, small.size);
        for (std::size_t i = first; i < last; ++i)
            column += std::uint64_t{small.limbs[i]} * power.limbs[c - i];
        carry = column / kLimbBase;
        out.limbs[c] = static_cast<std::uint32_t>(column - carry * kLimbBase);
    }
    out.size = size;
    while (out.size > 1 && out.limbs[out.size - 1] == 0)
        --out.size;
}

// Nine digits of a limb, leading zeros included.
void PutNineDigits(std::uint32_t limb, char *out) noexcept {
    out[0] = static_cast<char>('0' + limb / 100000000);
    limb %= 100000000;
    internal::PutFourDigits(limb / 10000, out + 1);
    internal::PutFourDigits(limb % 10000, out + 5);
}

std::size_t DigitCount(std::uint32_t limb) noexcept {
    std::size_t count = 1;
    for (std::uint32_t p = 10; count < 9 && limb >= p; p *= 10)
        ++count;
    return count;
}

// All digits of n, most significant first, without leading zeros; returns their number.
std::size_t PutDigits(const Decimal &n, char *out) noexcept {
    const std::uint32_t top = n.limbs[n.size - 1];
    const std::size_t top_count = DigitCount(top);
    char top_digits[9];
    PutNineDigits(top, top_digits);
    std::memcpy(out, top_digits + 9 - top_count, top_count);
    char *p = out + top_count;
    for (std::size_t i = n.size - 1; i-- > 0; p += 9)
        PutNineDigits(n.limbs[i], p);
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t ExactText(std::uint64_t bits, char *out) noexcept {
    if (!Binary64::IsFinite(bits))
        return internal::NonFiniteText(bits, out);
    char *p = out;
    if (Binary64::Sign(bits))
        *p++ = '-';
    auto [m, q] = internal::SignificandOf(bits);
    if (m == 0) {
        *p++ = '0';
        return static_cast<std::size_t>(p - out);
    }
    // Step 1: an even m with q < 0 ends in zero decimal places; take its factors of two into
    // q first, so that the digits end in a nonzero one and no trailing zero is ever written.
    if (q < 0) {
        const int twos = std::min(std::countr_zero(m), -q);
        m >>= twos;
        q += twos;
    }
    // Step 2: the integer m x 2^q or m x 5^-q, as (m x 2^r or m x 5^r) x a stored power.
    Decimal n(0);
    if (q >= 0) {
        Limbs<kSmallLimbs> small(m);
        small.MultiplyByTwos(q % kTwosStep);
        MultiplyInto(small, kTwoPowers[static_cast<std::size_t>(q / kTwosStep)], n);
        return static_cast<std::size_t>(p - out) + PutDigits(n, p);
    }
    const std::size_t places = static_cast<std::size_t>(-q);
    Limbs<kSmallLimbs> small(m);
    small.MultiplyByFives(-q % kFivesStep);
    MultiplyInto(small, kFivePowers[static_cast<std::size_t>(-q / kFivesStep)], n);
    // Step 3: the point goes `places` digits from the right, after "0." and zeros when the
    // value is below 1.
    const std::size_t count = DigitCount(n.limbs[n.size - 1]) + 9 * (n.size - 1);
    if (count <= places) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', places - count);
        p += places - count;
        return static_cast<std::size_t>(p - out) + PutDigits(n, p);
    }
    PutDigits(n, p);
    const std::size_t integer_digits = count - places;
    std::memmove(p + integer_digits + 1, p + integer_digits, places);
    p[integer_digits] = '.';
    return static_cast<std::size_t>(p - out) + count + 1;
}

std::string ExactText(std::uint64_t bits) {
    return internal::StringForm<kExactTextMax>([bits](char *out) { return ExactText(bits, out); });
}

} // namespace numtext
