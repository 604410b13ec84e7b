#include "detail/arithmetic.h"
#include "internal/decimal_limbs.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

#include <algorithm>
#include <array>
#include <bit>

namespace numtext {

namespace {

using internal::DigitCount;
using internal::kLimbBase;
using internal::LimbPowerTable;
using internal::Limbs;
using internal::MultiplyInto;
using internal::PutDigits;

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
constexpr int kMaxDigits = 767;
constexpr std::size_t kMaxLimbs = (kMaxDigits + 8) / 9;
constexpr int kFivesStep = 56, kTwosStep = 64;
constexpr std::size_t kFivePowerCount = 1074 / kFivesStep + 1, kTwoPowerCount = 971 / kTwosStep + 1;
constexpr std::size_t kFivePowerLimbs = 83, kTwoPowerLimbs = 33, kSmallLimbs = 7;

// 5^(56 j) and 2^(64 j), worked out by the compiler.
constexpr auto kFivePowers = LimbPowerTable<kFivePowerLimbs, kFivePowerCount, kFivesStep, true>();
constexpr auto kTwoPowers = LimbPowerTable<kTwoPowerLimbs, kTwoPowerCount, kTwosStep, false>();
static_assert(kFivePowers.back().size == kFivePowerLimbs &&
              kTwoPowers.back().size == kTwoPowerLimbs);

using Decimal = Limbs<kSmallLimbs + kFivePowerLimbs>;
// Room for every magnitude's digits.
static_assert(kSmallLimbs + kFivePowerLimbs >= kMaxLimbs);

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
    const std::size_t integerDigits = count - places;
    std::memmove(p + integerDigits + 1, p + integerDigits, places);
    p[integerDigits] = '.';
    return static_cast<std::size_t>(p - out) + count + 1;
}

std::string ExactText(std::uint64_t bits) {
    return internal::StringForm<kExactTextMax>([bits](char *out) { return ExactText(bits, out); });
}

} // namespace numtext
