// The exact side of a binary64 operation: the real result as a decimal text, and the
// rounded result's distance from it in units in the last place, both from exact integer
// arithmetic on the operands' significands.

#include "exact_result.h"

#include "binary64.h"
#include "detail/arithmetic.h"
#include "internal/decimal_limbs.h"
#include "internal/reading_text.h"
#include "internal/wide_natural.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

namespace numtext {
namespace {

// Room for the largest integer written: the digits of an exact text times ten to its places,
// at most 2765 digits (see kExactResultTextMax), below 2^9186.
using Wide = internal::WideNatural<292>;
static_assert(32 * 292 > 9186 + 32);

// The small numbers of the square root's error: below 2^300.
using Narrow = internal::WideNatural<16>;

// ---- Exact values ----------------------------------------------------------------------

// (-1)^negative x magnitude x 2^exponent.
struct Exact {
    bool negative;
    Wide magnitude;
    int exponent;
};

Exact TermOf(std::uint64_t bits) noexcept {
    const auto [m, q] = internal::SignificandOf(bits);
    return {Binary64::Sign(bits), Wide::Of(0, m), q};
}

Exact ProductOf(std::uint64_t x, std::uint64_t y) noexcept {
    const auto [mx, qx] = internal::SignificandOf(x);
    const auto [my, qy] = internal::SignificandOf(y);
    const internal::Product128 p = internal::MulFull(mx, my);
    return {Binary64::Sign(x) != Binary64::Sign(y), Wide::Of(p.hi, p.lo), qx + qy};
}

// x + y, exactly: both brought to the lower exponent, which is the sum's. Its size: the
// terms span at most 2^2049 (a product of the largest values) down to 2^-2148 (a product of
// the smallest), 4197 bits.
Exact SumOf(Exact x, Exact y) noexcept {
    const int exponent = std::min(x.exponent, y.exponent);
    x.magnitude.ShiftLeft(static_cast<std::size_t>(x.exponent - exponent));
    y.magnitude.ShiftLeft(static_cast<std::size_t>(y.exponent - exponent));
    if (x.negative == y.negative) {
        x.magnitude.Add(y.magnitude);
    } else if (Compare(x.magnitude, y.magnitude) >= 0) {
        x.magnitude.Subtract(y.magnitude);
    } else {
        y.magnitude.Subtract(x.magnitude);
        x.magnitude = y.magnitude;
        x.negative = y.negative;
    }
    x.exponent = exponent;
    return x;
}

Exact Negated(Exact x) noexcept {
    x.negative = !x.negative;
    return x;
}

bool IsFinite(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
    const int count = OperandCount(op);
    return Binary64::IsFinite(a) && (count < 2 || Binary64::IsFinite(b)) &&
           (count < 3 || Binary64::IsFinite(c));
}

// The exact result of add, sub, mul or fma on finite operands.
Exact DyadicResult(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
    switch (op) {
    case FloatOp::Add:
        return SumOf(TermOf(a), TermOf(b));
    case FloatOp::Sub:
        return SumOf(TermOf(a), Negated(TermOf(b)));
    case FloatOp::Mul:
        return ProductOf(a, b);
    case FloatOp::Fma:
        return SumOf(ProductOf(a, b), TermOf(c));
    case FloatOp::Div:
    case FloatOp::Sqrt:
        break; // not dyadic: the caller works them out on its own path
    }
    return {};
}

// floor(sqrt(n)), bit by bit.
std::uint64_t IntegerSqrt(std::uint64_t n) noexcept {
    std::uint64_t root = 0;
    for (int bit = 31; bit >= 0; --bit) {
        const std::uint64_t trial = root | std::uint64_t{1} << bit;
        if (trial * trial <= n)
            root = trial;
    }
    return root;
}

// The square root of a positive finite A as m x 2^q when it is rational. It is then a
// binary64 itself: A = m x 2^q with q even has a rational root only when m is a square, and
// that root has at most 27 bits.
std::optional<Exact> ExactRoot(std::uint64_t a) noexcept {
    auto [m, q] = internal::SignificandOf(a);
    if ((q & 1) != 0) {
        m <<= 1;
        --q;
    }
    const std::uint64_t root = IntegerSqrt(m);
    if (root * root != m)
        return std::nullopt;
    return Exact{false, Wide::Of(0, root), q / 2};
}

// ---- Decimal text of an exact value -----------------------------------------------------

using internal::PutNineDigits;

// (-1)^negative x the count digits at first / 10^point, positional, without trailing zeros:
// the point `point` digits from the right, and the places' trailing zeros gone.
std::size_t PutPointed(bool negative, const char *first, std::size_t count, std::size_t point,
                       char *out) noexcept {
    char *p = out;
    if (negative)
        *p++ = '-';
    if (count <= point) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', point - count);
        p += point - count;
    } else {
        std::memcpy(p, first, count - point);
        p += count - point;
        first += count - point;
        if (point != 0)
            *p++ = '.';
    }
    const std::size_t rest = std::min(count, point);
    std::memcpy(p, first, rest);
    p += rest;
    if (point != 0) {
        while (p[-1] == '0')
            --p;
        if (p[-1] == '.')
            --p;
    }
    return static_cast<std::size_t>(p - out);
}

// Every digit of (-1)^negative x m / 2^places, m odd and not zero: the integer part, then the
// places one by one, the last of them a 5.
std::size_t PutDyadic(bool negative, const Wide &m, std::size_t places, char *out) noexcept {
    char *p = out;
    if (negative)
        *p++ = '-';
    Wide integer = m;
    integer.ShiftRight(places);
    if (integer.IsZero()) {
        *p++ = '0';
    } else {
        char digits[kExactResultTextMax + 9];
        char *first = digits + sizeof digits;
        while (!integer.IsZero()) {
            first -= 9;
            PutNineDigits(integer.Divide(1000000000), first);
        }
        while (*first == '0')
            ++first;
        const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
        std::memcpy(p, first, count);
        p += count;
    }
    *p++ = '.';
    // The fraction below 2^places, times 10^9 at a time: the part that rises above 2^places
    // is the next nine places. The last group may run past the last place with zeros.
    Wide fraction = m;
    const Wide above = [&] {
        Wide high = m;
        high.ShiftRight(places);
        high.ShiftLeft(places);
        return high;
    }();
    fraction.Subtract(above);
    char group[9];
    for (std::size_t written = 0; written < places; written += 9) {
        PutNineDigits(fraction.MultiplyBelow(1000000000, places), group);
        const std::size_t take = std::min<std::size_t>(9, places - written);
        std::memcpy(p, group, take);
        p += take;
    }
    return static_cast<std::size_t>(p - out);
}

// (-1)^negative x magnitude x 2^exponent / 10^places, positional, without trailing zeros.
std::size_t PutExact(bool negative, Wide magnitude, int exponent, int places, char *out) noexcept {
    if (magnitude.IsZero()) {
        *out = '0';
        return 1;
    }
    // Step 1: factors of two that only make decimal places end in zeros go into the exponent.
    if (exponent < 0) {
        const int twos = std::min(static_cast<int>(magnitude.TrailingZeros()), -exponent);
        magnitude.ShiftRight(static_cast<std::size_t>(twos));
        exponent += twos;
    }
    // Step 2: a dyadic value with places, m x 2^-p with m odd, has exactly p places: its
    // integer part is written on its own, and its fraction's digits are taken nine at a time
    // by multiplying it by 10^9, which costs a quarter of writing m x 5^p as one integer.
    if (exponent < 0 && places == 0)
        return PutDyadic(negative, magnitude, static_cast<std::size_t>(-exponent), out);
    // Step 3: otherwise an integer and its places, m x 2^e for e >= 0 or m x 5^-e / 10^-e,
    // its digits nine at a time from the lowest, at the end of a scratch buffer.
    if (exponent >= 0) {
        magnitude.ShiftLeft(static_cast<std::size_t>(exponent));
    } else {
        magnitude.MultiplyByFives(-exponent);
        places -= exponent;
    }
    char digits[kExactResultTextMax + 9];
    char *first = digits + sizeof digits;
    while (!magnitude.IsZero()) {
        first -= 9;
        PutNineDigits(magnitude.Divide(1000000000), first);
    }
    while (*first == '0')
        ++first;
    // Step 4: the point `places` digits from the right.
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    return PutPointed(negative, first, count, static_cast<std::size_t>(places), out);
}

// ---- Decimal text of an exact sum of terms ----------------------------------------------
// The exact result of add, sub, mul or fma is a sum of at most two terms M x 2^q, M below
// 2^106. Each term is N / 10^p in decimal, N = M x 2^q and p = 0 or N = M x 5^-q and p = -q,
// and N is built in base 10^9 directly, as a small part times a stored power (as the exact
// text of a binary64 is); the terms, brought to the same places, are added or subtracted
// limb by limb. So no binary number of thousands of bits is ever converted to decimal, a cost
// that grows with the square of its length.
//
// Sizes, from the logarithms: q runs from -2148 (a product of the smallest subnormals) to
// 1942 (of the largest values). The stored powers reach 5^2128 < 10^1488 (166 limbs) and
// 2^1920 < 10^578 (65 limbs); a small part, M x 5^55 or M x 2^63 times 10^8 for the places,
// is below 10^79 (9 limbs). A term brought to the result's places, like the result, has at
// most 2765 digits (see kExactResultTextMax), 308 limbs; its columns are counted before the
// top one is known to be zero, at most 238 + 10 + 65 (the places of a product of the smallest
// subnormals, a small part and a power of two).
constexpr int kFivesStep = 56, kTwosStep = 64;
constexpr std::size_t kFivePowerLimbs = 166, kTwoPowerLimbs = 65, kSmallLimbs = 10;
constexpr std::size_t kResultLimbs = 320;
constexpr auto kFivePowers =
    internal::LimbPowerTable<kFivePowerLimbs, 2148 / kFivesStep + 1, kFivesStep, true>();
constexpr auto kTwoPowers =
    internal::LimbPowerTable<kTwoPowerLimbs, 1942 / kTwosStep + 1, kTwosStep, false>();
static_assert(kFivePowers.back().size == kFivePowerLimbs &&
              kTwoPowers.back().size == kTwoPowerLimbs);

using DecimalResult = internal::Limbs<kResultLimbs>;

// (-1)^negative x (hi x 2^64 + lo) x 2^q.
struct Term {
    bool negative;
    std::uint64_t hi, lo;
    int q;
};

Term OperandTerm(std::uint64_t bits) noexcept {
    const auto [m, q] = internal::SignificandOf(bits);
    return {Binary64::Sign(bits), 0, m, q};
}

Term ProductTerm(std::uint64_t x, std::uint64_t y) noexcept {
    const auto [mx, qx] = internal::SignificandOf(x);
    const auto [my, qy] = internal::SignificandOf(y);
    const internal::Product128 p = internal::MulFull(mx, my);
    return {Binary64::Sign(x) != Binary64::Sign(y), p.hi, p.lo, qx + qy};
}

bool IsZero(const Term &t) noexcept {
    return (t.hi | t.lo) == 0;
}

// A nonzero term's factors of two that would only make decimal places end in zeros go into q.
Term Reduced(Term t) noexcept {
    if (t.q >= 0)
        return t;
    const int zeros = t.lo != 0 ? std::countr_zero(t.lo) : 64 + std::countr_zero(t.hi);
    const int twos = std::min(zeros, -t.q);
    if (twos >= 64) {
        t.lo = t.hi >> (twos - 64);
        t.hi = 0;
    } else if (twos > 0) {
        t.lo = t.lo >> twos | t.hi << (64 - twos);
        t.hi >>= twos;
    }
    t.q += twos;
    return t;
}

int PlacesOf(const Term &t) noexcept {
    return t.q < 0 ? -t.q : 0;
}

// The term's magnitude times 10^places, places at least its own.
void PutScaled(const Term &t, int places, DecimalResult &out) noexcept {
    internal::Limbs<kSmallLimbs> small(t.hi != 0 ? t.hi : t.lo);
    if (t.hi != 0) {
        // hi x 2^64 + lo, 32 bits at a time.
        small.Multiply(std::uint64_t{1} << 32);
        small.Add(t.lo >> 32);
        small.Multiply(std::uint64_t{1} << 32);
        small.Add(t.lo & 0xFFFFFFFF);
    }
    const int extra = places - PlacesOf(t);
    small.Multiply(internal::kPowersOfTen[static_cast<std::size_t>(extra % 9)]);
    const auto shift = static_cast<std::size_t>(extra / 9);
    const auto *power = &kTwoPowers[0];
    if (t.q >= 0) {
        small.MultiplyByTwos(t.q % kTwosStep);
        power = &kTwoPowers[static_cast<std::size_t>(t.q / kTwosStep)];
    } else {
        small.MultiplyByFives(-t.q % kFivesStep);
        if (-t.q >= kFivesStep) {
            internal::MultiplyInto(small, kFivePowers[static_cast<std::size_t>(-t.q / kFivesStep)],
                                   out, shift);
            return;
        }
    }
    if (power->size == 1) { // the power is 1: the small part is the term
        std::fill_n(out.limbs.begin(), shift, 0u);
        std::copy_n(small.limbs.begin(), small.size, out.limbs.begin() + shift);
        out.size = shift + small.size;
        return;
    }
    internal::MultiplyInto(small, *power, out, shift);
}

int CompareLimbs(const DecimalResult &x, const DecimalResult &y) noexcept {
    if (x.size != y.size)
        return x.size < y.size ? -1 : 1;
    for (std::size_t i = x.size; i-- > 0;)
        if (x.limbs[i] != y.limbs[i])
            return x.limbs[i] < y.limbs[i] ? -1 : 1;
    return 0;
}

// x + y into x.
void AddLimbs(DecimalResult &x, const DecimalResult &y) noexcept {
    const std::size_t size = std::max(x.size, y.size);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t sum = (i < x.size ? x.limbs[i] : 0) + (i < y.size ? y.limbs[i] : 0) + carry;
        carry = sum >= internal::kLimbBase;
        x.limbs[i] = carry != 0 ? sum - internal::kLimbBase : sum;
    }
    x.size = size;
    if (carry != 0)
        x.limbs[x.size++] = 1;
}

// x - y into x, for y not above x.
void SubtractLimbs(DecimalResult &x, const DecimalResult &y) noexcept {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < x.size; ++i) {
        const std::uint32_t taken = (i < y.size ? y.limbs[i] : 0) + borrow;
        borrow = x.limbs[i] < taken;
        x.limbs[i] = borrow != 0 ? x.limbs[i] + internal::kLimbBase - taken : x.limbs[i] - taken;
    }
    while (x.size > 1 && x.limbs[x.size - 1] == 0)
        --x.size;
}

// The exact text of x + y, either of them possibly zero.
std::size_t PutSum(Term x, Term y, char *out) noexcept {
    if (IsZero(x))
        std::swap(x, y);
    if (IsZero(x)) {
        *out = '0';
        return 1;
    }
    x = Reduced(x);
    const bool two = !IsZero(y);
    if (two)
        y = Reduced(y);
    const int places = std::max(PlacesOf(x), two ? PlacesOf(y) : 0);
    DecimalResult first{DecimalResult::Unset{}}, second{DecimalResult::Unset{}};
    PutScaled(x, places, first);
    DecimalResult *sum = &first;
    bool negative = x.negative;
    if (two) {
        PutScaled(y, places, second);
        if (x.negative == y.negative) {
            AddLimbs(first, second);
        } else if (CompareLimbs(first, second) >= 0) {
            SubtractLimbs(first, second);
        } else {
            SubtractLimbs(second, first);
            sum = &second;
            negative = y.negative;
        }
    }
    if (sum->size == 1 && sum->limbs[0] == 0) {
        *out = '0';
        return 1;
    }
    char digits[kExactResultTextMax];
    const std::size_t count = internal::PutDigits(*sum, digits);
    return PutPointed(negative, digits, count, static_cast<std::size_t>(places), out);
}

// ---- Six significant digits of an error ---------------------------------------------------

struct Doubled {
    std::uint64_t value; // floor(2 x |error| x 10^t), saturated at 2^63
    bool inexact;        // whether 2 x |error| x 10^t is not that integer
};

// An error written as "%.6g" writes it, given floor(2 x |error| x 10^t) for any t, and a
// decimal exponent k near that of the error: 6 digits q = |error| x 10^(5 - k) are sought
// with 10^5 <= q < 10^6, then rounded to nearest, ties to even.
template <class Scaled>
std::size_t PutSixDigits(bool negative, int k, Scaled scaled, char *out) noexcept {
    std::uint64_t q = 0;
    for (int tries = 0;; ++tries) {
        const Doubled d = scaled(5 - k);
        q = d.value >> 1;
        if (tries < 8 && q >= 1000000) {
            ++k;
            continue;
        }
        if (tries < 8 && q < 100000) {
            --k;
            continue;
        }
        if ((d.value & 1) != 0 && (d.inexact || (q & 1) != 0))
            ++q;
        if (q == 1000000) {
            q = 100000;
            ++k;
        }
        break;
    }
    char digits[6];
    for (int i = 5; i >= 0; --i, q /= 10)
        digits[i] = static_cast<char>('0' + q % 10);
    int last = 5; // the last digit kept: trailing zeros go, as with "%g"
    while (last > 0 && digits[last] == '0')
        --last;

    char *p = out;
    if (negative)
        *p++ = '-';
    if (k < -4 || k >= 6) {
        *p++ = digits[0];
        if (last > 0) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<std::size_t>(last));
            p += last;
        }
        *p++ = 'e';
        *p++ = k < 0 ? '-' : '+';
        const int e = k < 0 ? -k : k;
        if (e >= 100)
            *p++ = static_cast<char>('0' + e / 100);
        *p++ = static_cast<char>('0' + e / 10 % 10);
        *p++ = static_cast<char>('0' + e % 10);
    } else if (k >= 0) {
        std::memcpy(p, digits, static_cast<std::size_t>(k + 1));
        p += k + 1;
        if (last > k) {
            *p++ = '.';
            std::memcpy(p, digits + k + 1, static_cast<std::size_t>(last - k));
            p += last - k;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > k; --i)
            *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(last + 1));
        p += last + 1;
    }
    return static_cast<std::size_t>(p - out);
}

// floor(log10 2^e2) for |e2| below 2^14: 78913 / 2^18 lies just above log10 2.
int DecimalExponentOf(int e2) noexcept {
    return static_cast<int>((std::int64_t{e2} * 78913) >> 18);
}

// The error |error| = magnitude x 2^shift / divisor, divisor odd and below 2^53.
std::size_t PutRationalError(bool negative, const Wide &magnitude, int shift, std::uint64_t divisor,
                             char *out) noexcept {
    if (magnitude.IsZero()) {
        *out = '0';
        return 1;
    }
    const int e2 = static_cast<int>(magnitude.BitLength()) - 1 + shift -
                   (static_cast<int>(std::bit_width(divisor)) - 1);
    return PutSixDigits(
        negative, DecimalExponentOf(e2),
        [&](int t) {
            // 2 x magnitude x 2^shift x 10^t / divisor = (magnitude x 5^t) x 2^(shift + 1 + t)
            // / divisor; a negative t divides by 5^-t, after the shift.
            Wide n = magnitude;
            bool inexact = false;
            if (t > 0)
                n.MultiplyByFives(t);
            const int twos = shift + 1 + t;
            if (twos >= 0)
                n.ShiftLeft(static_cast<std::size_t>(twos));
            else
                inexact = n.ShiftRight(static_cast<std::size_t>(-twos));
            if (t < 0)
                inexact |= n.DivideByFives(-t);
            if (divisor != 1)
                inexact |= n.DivideWide(divisor);
            const std::uint64_t saturated = std::uint64_t{1} << 63;
            return Doubled{n.BitLength() > 63 ? saturated : n.Low64(), inexact};
        },
        out);
}

// The error of a square root R x 2^u of A, u the exponent of the result's ulp: with
// Z = A / 2^2u, an integer for a normal R, the error is R - sqrt(Z) = (R^2 - Z) / (R + sqrt(Z)),
// irrational when Z is no square. floor(2 x |error| x 10^t) is the largest y with
// y (R + sqrt(Z)) <= M = 2 |R^2 - Z| 10^t, that is y R <= M and y^2 Z <= (M - y R)^2.
std::size_t PutRootError(std::uint64_t a, std::uint64_t result, char *out) noexcept {
    // Plain variables, not a structured binding: the lambdas below capture R, which clang
    // before 16 refuses for a binding.
    const internal::Significand root = internal::SignificandOf(result);
    const std::uint64_t R = root.m;
    const int u = root.q;
    const auto [m, q] = internal::SignificandOf(a);
    const int zShift = q - 2 * u;
    // Only a normal root has R^2 near Z; others are no root of A. Z = M x 2^zShift stays below
    // 2^107, R^2 being below 2^106: a subnormal A has a short M and a long shift.
    if (Binary64::Sign(result) || R >> Binary64::kFractionBits == 0 || zShift < 0 || zShift > 106)
        return 0;
    Narrow z = Narrow::Of(0, m);
    z.ShiftLeft(static_cast<std::size_t>(zShift));
    const internal::Product128 r2 = internal::MulFull(R, R);
    Narrow difference = Narrow::Of(r2.hi, r2.lo);
    const bool negative = Compare(difference, z) < 0;
    if (negative) {
        Narrow swapped = z;
        swapped.Subtract(difference);
        difference = swapped;
    } else {
        difference.Subtract(z);
    }
    // sqrt(Z) lies within 1 of R, so |error| = D / (R + sqrt(Z)) is near D / 2R.
    const int e2 = static_cast<int>(difference.BitLength()) - 1 - std::bit_width(R);
    return PutSixDigits(
        negative, DecimalExponentOf(e2),
        [&](int t) {
            Narrow bound = difference;
            if (t < 0)
                return Doubled{0, true}; // |error| < 1 always; a smaller k comes next
            bound.MultiplyByFives(t);
            bound.ShiftLeft(static_cast<std::size_t>(t + 1));
            const auto fits = [&](std::uint64_t y) {
                const internal::Product128 yr = internal::MulFull(y, R);
                Narrow rest = bound;
                const Narrow taken = Narrow::Of(yr.hi, yr.lo);
                if (Compare(taken, rest) > 0)
                    return false;
                rest.Subtract(taken);
                const internal::Product128 yy = internal::MulFull(y, y);
                return Compare(Product(Narrow::Of(yy.hi, yy.lo), z), Product(rest, rest)) <= 0;
            };
            // M / 2R is within a part in 2^51 of the answer, below 2^24 for the k tried.
            Narrow estimate = bound;
            estimate.DivideWide(R);
            if (estimate.BitLength() > 40)
                return Doubled{std::uint64_t{1} << 40, true};
            std::uint64_t y = estimate.Low64() / 2;
            while (y > 0 && !fits(y))
                --y;
            while (fits(y + 1))
                ++y;
            return Doubled{y, true};
        },
        out);
}

} // namespace

std::size_t ExactResultText(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                            char *out) noexcept {
    if (!IsFinite(op, a, b, c))
        return 0;
    if (op == FloatOp::Sqrt) {
        if ((a & ~Binary64::kSignMask) == 0)
            return PutExact(false, Wide{}, 0, 0, out);
        if (Binary64::Sign(a))
            return 0;
        const std::optional<Exact> root = ExactRoot(a);
        return root ? PutExact(false, root->magnitude, root->exponent, 0, out) : 0;
    }
    if (op == FloatOp::Div) {
        // A / B = ma / mb x 2^(qa - qb) ends in decimal places when mb, once reduced against
        // ma, is 2^z x 5^j: then it is (ma / g) x 2^(j + qa - qb - z) / 10^j.
        const auto [ma, qa] = internal::SignificandOf(a);
        const auto [mb, qb] = internal::SignificandOf(b);
        if (mb == 0)
            return 0;
        const bool negative = Binary64::Sign(a) != Binary64::Sign(b);
        if (ma == 0)
            return PutExact(negative, Wide{}, 0, 0, out);
        const std::uint64_t g = std::gcd(ma, mb);
        std::uint64_t rest = mb / g;
        const int twos = std::countr_zero(rest);
        rest >>= twos;
        int fives = 0;
        for (; rest % 5 == 0; rest /= 5)
            ++fives;
        if (rest != 1)
            return 0;
        return PutExact(negative, Wide::Of(0, ma / g), fives + qa - qb - twos, fives, out);
    }
    switch (op) {
    case FloatOp::Add:
        return PutSum(OperandTerm(a), OperandTerm(b), out);
    case FloatOp::Sub: {
        Term y = OperandTerm(b);
        y.negative = !y.negative;
        return PutSum(OperandTerm(a), y, out);
    }
    case FloatOp::Mul:
        return PutSum(ProductTerm(a, b), Term{}, out);
    case FloatOp::Fma:
        return PutSum(ProductTerm(a, b), OperandTerm(c), out);
    case FloatOp::Div:
    case FloatOp::Sqrt:
        break; // taken above
    }
    return 0;
}

std::optional<std::string> ExactResultText(FloatOp op, std::uint64_t a, std::uint64_t b,
                                           std::uint64_t c) {
    char buffer[kExactResultTextMax];
    const std::size_t size = ExactResultText(op, a, b, c, buffer);
    if (size == 0)
        return std::nullopt;
    return std::string(buffer, size);
}

std::size_t UlpErrorText(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                         std::uint64_t result, char *out) noexcept {
    if (!IsFinite(op, a, b, c) || !Binary64::IsFinite(result))
        return 0;
    // The ulp of the result is 2^q of its significand m x 2^q: 2^(e - 52) in the binade 2^e,
    // and 2^-1074 for subnormals and zeros.
    const int ulp = internal::SignificandOf(result).q;
    if (op == FloatOp::Sqrt) {
        if (Binary64::Sign(a) && (a & ~Binary64::kSignMask) != 0)
            return 0;
        const std::optional<Exact> root =
            (a & ~Binary64::kSignMask) == 0 ? Exact{false, Wide{}, 0} : ExactRoot(a);
        if (!root)
            return PutRootError(a, result, out);
        const Exact d = SumOf(TermOf(result), Negated(*root));
        return PutRationalError(d.negative, d.magnitude, d.exponent - ulp, 1, out);
    }
    if (op == FloatOp::Div) {
        // (R - A / B) / ulp = (R x B - A) / (B x ulp).
        auto [mb, qb] = internal::SignificandOf(b);
        if (mb == 0)
            return 0;
        const Exact d = SumOf(ProductOf(result, b), Negated(TermOf(a)));
        const int twos = std::countr_zero(mb);
        mb >>= twos;
        return PutRationalError(d.negative != Binary64::Sign(b), d.magnitude,
                                d.exponent - qb - twos - ulp, mb, out);
    }
    const Exact d = SumOf(TermOf(result), Negated(DyadicResult(op, a, b, c)));
    return PutRationalError(d.negative, d.magnitude, d.exponent - ulp, 1, out);
}

std::optional<std::string> UlpErrorText(FloatOp op, std::uint64_t a, std::uint64_t b,
                                        std::uint64_t c, std::uint64_t result) {
    char buffer[kUlpErrorTextMax];
    const std::size_t size = UlpErrorText(op, a, b, c, result, buffer);
    if (size == 0)
        return std::nullopt;
    return std::string(buffer, size);
}

} // namespace numtext
