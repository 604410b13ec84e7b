#pragma once

// A slow, plain model of binary64 arithmetic over exact rationals: the correctly rounded result
// of an operation in each rounding mode with the exceptions IEEE 754 raises (tininess after
// rounding, as x86-64 detects it), the exact result's decimal digits, and its error in ulps to
// six significant digits. It shares no code with numtext.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exact_float {

// ---- Unbounded naturals ------------------------------------------------------------------

class Natural {
  public:
    Natural() = default;
    explicit Natural(std::uint64_t v) {
        for (; v != 0; v >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(v));
    }

    bool IsZero() const { return limbs_.empty(); }
    std::size_t Bits() const {
        if (limbs_.empty())
            return 0;
        std::size_t bits = 32 * limbs_.size();
        for (std::uint32_t top = limbs_.back(); (top & 0x80000000u) == 0; top <<= 1)
            --bits;
        return bits;
    }
    bool Bit(std::size_t i) const {
        return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1) != 0;
    }
    std::uint64_t Low64() const {
        std::uint64_t v = 0;
        for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
            v = v << 32 | limbs_[i];
        return v;
    }

    friend int Compare(const Natural &x, const Natural &y) {
        if (x.limbs_.size() != y.limbs_.size())
            return x.limbs_.size() < y.limbs_.size() ? -1 : 1;
        for (std::size_t i = x.limbs_.size(); i-- > 0;)
            if (x.limbs_[i] != y.limbs_[i])
                return x.limbs_[i] < y.limbs_[i] ? -1 : 1;
        return 0;
    }
    friend bool operator==(const Natural &x, const Natural &y) { return Compare(x, y) == 0; }

    friend Natural operator+(const Natural &x, const Natural &y) {
        Natural sum;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < std::max(x.limbs_.size(), y.limbs_.size()) || carry; ++i) {
            carry += std::uint64_t{x.Limb(i)} + y.Limb(i);
            sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        sum.Trim();
        return sum;
    }
    // x - y for y <= x.
    friend Natural operator-(const Natural &x, const Natural &y) {
        Natural difference = x;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < difference.limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{x.limbs_[i]} - y.Limb(i) - borrow;
            borrow = t < 0;
            difference.limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        difference.Trim();
        return difference;
    }
    friend Natural operator*(const Natural &x, const Natural &y) {
        Natural product;
        product.limbs_.assign(x.limbs_.size() + y.limbs_.size(), 0);
        for (std::size_t i = 0; i < x.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < y.limbs_.size(); ++j) {
                carry += std::uint64_t{x.limbs_[i]} * y.limbs_[j] + product.limbs_[i + j];
                product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            product.limbs_[i + y.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        product.Trim();
        return product;
    }
    friend Natural operator<<(const Natural &x, std::size_t n) {
        Natural shifted;
        shifted.limbs_.assign(n / 32, 0);
        std::uint64_t carry = 0;
        for (std::uint32_t limb : x.limbs_) {
            carry |= std::uint64_t{limb} << (n % 32);
            shifted.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        shifted.limbs_.push_back(static_cast<std::uint32_t>(carry));
        shifted.Trim();
        return shifted;
    }

    friend Natural operator>>(const Natural &x, std::size_t n) {
        Natural shifted;
        for (std::size_t i = n / 32; i < x.limbs_.size(); ++i) {
            std::uint64_t v = x.limbs_[i] >> (n % 32);
            if (n % 32 != 0 && i + 1 < x.limbs_.size())
                v |= std::uint64_t{x.limbs_[i + 1]} << (32 - n % 32);
            shifted.limbs_.push_back(static_cast<std::uint32_t>(v));
        }
        shifted.Trim();
        return shifted;
    }

    // Quotient and remainder by shifting and subtracting, a step per quotient bit.
    friend std::pair<Natural, Natural> DivMod(const Natural &x, const Natural &y) {
        if (Compare(x, y) < 0)
            return {Natural(), x};
        const std::size_t shift = x.Bits() - y.Bits();
        Natural quotient, remainder = x, d = y << shift;
        for (std::size_t i = shift + 1; i-- > 0; d = d >> 1) {
            quotient = quotient << 1;
            if (Compare(remainder, d) >= 0) {
                remainder = remainder - d;
                quotient = quotient + Natural(1);
            }
        }
        return {quotient, remainder};
    }

    static Natural Power(std::uint32_t base, int n) {
        Natural p(1), square(base);
        for (; n > 0; n >>= 1, square = square * square)
            if ((n & 1) != 0)
                p = p * square;
        return p;
    }

    std::string Decimal() const {
        std::string reversed;
        Natural n = *this;
        while (!n.IsZero()) {
            std::uint64_t remainder = 0;
            for (std::size_t i = n.limbs_.size(); i-- > 0;) {
                const std::uint64_t current = remainder << 32 | n.limbs_[i];
                n.limbs_[i] = static_cast<std::uint32_t>(current / 1000000000);
                remainder = current % 1000000000;
            }
            n.Trim();
            for (int i = 0; i < 9; ++i, remainder /= 10)
                reversed += static_cast<char>('0' + remainder % 10);
        }
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return reversed.empty() ? "0" : std::string(reversed.rbegin(), reversed.rend());
    }

  private:
    std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// ---- Exact values ---------------------------------------------------------------------------

// (-1)^negative x numerator / denominator x 2^exponent.
struct Value {
    bool negative = false;
    Natural numerator;
    Natural denominator{1};
    int exponent = 0;
};

inline bool IsFinite(std::uint64_t bits) {
    return ((bits >> 52) & 0x7FF) != 0x7FF;
}

inline Value ValueOf(std::uint64_t bits) {
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    return {(bits >> 63) != 0, Natural(field == 0 ? fraction : fraction | std::uint64_t{1} << 52),
            Natural(1), std::max(field, 1) - 1075};
}

// x + y for values with denominator 1, on a common exponent.
inline Value Sum(const Value &x, const Value &y) {
    const int e = std::min(x.exponent, y.exponent);
    const Natural nx = x.numerator << static_cast<std::size_t>(x.exponent - e);
    const Natural ny = y.numerator << static_cast<std::size_t>(y.exponent - e);
    if (x.negative == y.negative)
        return {x.negative, nx + ny, Natural(1), e};
    if (Compare(nx, ny) >= 0)
        return {x.negative, nx - ny, Natural(1), e};
    return {y.negative, ny - nx, Natural(1), e};
}

inline Value Product(const Value &x, const Value &y) {
    return {x.negative != y.negative, x.numerator * y.numerator, x.denominator * y.denominator,
            x.exponent + y.exponent};
}

inline Value Negated(Value x) {
    x.negative = !x.negative;
    return x;
}

// ---- Rounding ---------------------------------------------------------------------------------

enum Mode { kNearest, kDown, kUp, kZero };
enum : unsigned { kInvalid = 1, kDivByZero = 2, kOverflow = 4, kUnderflow = 8, kInexact = 16 };

struct Rounded {
    std::uint64_t bits;
    unsigned exceptions;
};

// floor(|v| / 2^unit) and how the rest compares with half a unit (-1, 0, +1), and whether there
// is any rest; for a square root, v is the root of a value with denominator 1.
struct Quotient {
    Natural q;
    int half; // the rest against 2^unit / 2
    bool exact;
};

inline Quotient QuotientAt(const Value &v, int unit, bool root) {
    if (root) {
        // floor(sqrt(N 2^e) / 2^unit) = isqrt(N 2^(e - 2 unit)), e - 2 unit made >= 0 by the
        // caller's unit; the root is never a tie: 4X = (2q + 1)^2 has no solution.
        const Natural x = v.numerator << static_cast<std::size_t>(v.exponent - 2 * unit);
        Natural q;
        for (std::size_t bit = x.Bits() / 2 + 1; bit-- > 0;) {
            const Natural trial = q + (Natural(1) << bit);
            if (Compare(trial * trial, x) <= 0)
                q = trial;
        }
        const Natural four_x = x << 2;
        const Natural twice_plus_one = (q << 1) + Natural(1);
        return {q, Compare(four_x, twice_plus_one * twice_plus_one), q * q == x};
    }
    Natural num = v.numerator, den = v.denominator;
    if (v.exponent >= unit)
        num = num << static_cast<std::size_t>(v.exponent - unit);
    else
        den = den << static_cast<std::size_t>(unit - v.exponent);
    auto [q, rest] = DivMod(num, den);
    return {q, Compare(rest << 1, den), rest.IsZero()};
}

// The exponent e of the binade 2^e that holds |v| (not zero).
inline int BinadeOf(const Value &v, bool root) {
    // A root's: |v| lies in [2^L, 2^(L + 1)) for L = bits - 1 + exponent, its root in
    // [2^(L / 2), 2^((L + 1) / 2)).
    if (root) {
        const int l = static_cast<int>(v.numerator.Bits()) - 1 + v.exponent;
        return l >= 0 ? l / 2 : -((1 - l) / 2);
    }
    // |v| >= 2^e exactly when floor(|v| / 2^e) is not zero; start near the bit lengths.
    int e =
        static_cast<int>(v.numerator.Bits()) - static_cast<int>(v.denominator.Bits()) + v.exponent;
    while (QuotientAt(v, e, root).q.IsZero())
        --e;
    while (!QuotientAt(v, e + 1, root).q.IsZero())
        ++e;
    return e;
}

inline bool RoundsUp(Mode mode, bool negative, const Quotient &q) {
    if (q.exact)
        return false;
    switch (mode) {
    case kNearest:
        return q.half > 0 || (q.half == 0 && q.q.Bit(0));
    case kDown:
        return negative;
    case kUp:
        return !negative;
    case kZero:
        return false;
    }
    return false;
}

// v rounded to a binary64, v not zero (for a root, the root of v).
inline Rounded Round(const Value &v, Mode mode, bool root = false) {
    const std::uint64_t sign = v.negative ? std::uint64_t{1} << 63 : 0;
    const int e = BinadeOf(v, root);
    // With an unbounded exponent: overflow and tininess.
    Quotient wide = QuotientAt(v, e - 52, root);
    const bool wide_up = RoundsUp(mode, v.negative, wide);
    const Natural wide_q = wide_up ? wide.q + Natural(1) : wide.q;
    const int wide_e = wide_q.Bits() > 53 ? e + 1 : e;
    if (wide_e > 1023) {
        const bool to_infinity =
            mode == kNearest || (mode == kUp && !v.negative) || (mode == kDown && v.negative);
        return {sign | (to_infinity ? 0x7FF0000000000000 : 0x7FEFFFFFFFFFFFFF),
                kOverflow | kInexact};
    }
    const bool tiny = wide_e < -1022;
    // In the binade's own ulp, or 2^-1074 below the normal range.
    const Quotient q = QuotientAt(v, std::max(e - 52, -1074), root);
    const Natural rounded = RoundsUp(mode, v.negative, q) ? q.q + Natural(1) : q.q;
    // A significand that reached 2^53 or 2^52 carries into the exponent field by itself.
    const std::uint64_t m = rounded.Low64();
    std::uint64_t bits;
    if (e - 52 < -1074 || m < (std::uint64_t{1} << 52))
        bits = m; // subnormal (or the smallest normal, reached by rounding)
    else
        bits = (static_cast<std::uint64_t>(e + 1023) << 52) + (m - (std::uint64_t{1} << 52));
    unsigned exceptions = q.exact ? 0u : unsigned{kInexact};
    if (tiny && !q.exact)
        exceptions |= kUnderflow;
    return {sign | bits, exceptions};
}

// The rounded result of an operation on finite operands: 0 add, 1 sub, 2 mul, 3 div, 4 sqrt,
// 5 fma, as machine::FloatOp orders them.
inline Rounded Operate(int op, Mode mode, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const Value va = ValueOf(a), vb = ValueOf(b), vc = ValueOf(c);
    const std::uint64_t minus_zero = std::uint64_t{1} << 63;
    // An exact zero sum: the sign both zeros share, else -0 when rounding down, else +0.
    const auto zero_sum = [&](bool x_zero_negative, bool y_zero_negative, bool both_zero) {
        if (both_zero && x_zero_negative == y_zero_negative)
            return Rounded{x_zero_negative ? minus_zero : 0, 0};
        return Rounded{mode == kDown ? minus_zero : 0, 0};
    };
    switch (op) {
    case 0:
    case 1: {
        const Value vy = op == 1 ? Negated(vb) : vb;
        const Value s = Sum(va, vy);
        if (s.numerator.IsZero())
            return zero_sum(va.negative, vy.negative,
                            va.numerator.IsZero() && vy.numerator.IsZero());
        return Round(s, mode);
    }
    case 2: {
        const Value p = Product(va, vb);
        return p.numerator.IsZero() ? Rounded{p.negative ? minus_zero : 0, 0} : Round(p, mode);
    }
    case 3: {
        if (vb.numerator.IsZero()) {
            if (va.numerator.IsZero())
                return {0xFFF8000000000000, kInvalid};
            return {(va.negative != vb.negative ? minus_zero : 0) | 0x7FF0000000000000, kDivByZero};
        }
        const Value q{va.negative != vb.negative, va.numerator, vb.numerator,
                      va.exponent - vb.exponent};
        return va.numerator.IsZero() ? Rounded{q.negative ? minus_zero : 0, 0} : Round(q, mode);
    }
    case 4:
        if (va.numerator.IsZero())
            return {a, 0};
        if (va.negative)
            return {0xFFF8000000000000, kInvalid};
        return Round(va, mode, true);
    default: {
        const Value p = Product(va, vb);
        const Value s = Sum(p, vc);
        if (s.numerator.IsZero())
            return zero_sum(p.negative, vc.negative, p.numerator.IsZero() && vc.numerator.IsZero());
        return Round(s, mode);
    }
    }
}

// ---- Decimal texts -----------------------------------------------------------------------------

// The exact result as a positional decimal, or nothing when it has no finite expansion: every
// expansion needed here ends within 2200 places, so v has one when v x 10^2200 is an integer.
inline std::optional<std::string> ExactText(int op, std::uint64_t a, std::uint64_t b,
                                            std::uint64_t c) {
    const Value va = ValueOf(a), vb = ValueOf(b), vc = ValueOf(c);
    Value v;
    switch (op) {
    case 0:
        v = Sum(va, vb);
        break;
    case 1:
        v = Sum(va, Negated(vb));
        break;
    case 2:
        v = Product(va, vb);
        break;
    case 3:
        if (vb.numerator.IsZero())
            return std::nullopt;
        v = {va.negative != vb.negative, va.numerator, vb.numerator, va.exponent - vb.exponent};
        break;
    case 4: {
        if (va.numerator.IsZero())
            return "0";
        if (va.negative)
            return std::nullopt;
        // A rational root of m 2^e is a dyadic number of at most 27 significant bits.
        const int unit = (va.exponent - 60) & ~1;
        const Quotient q = QuotientAt(va, unit / 2, true);
        if (!q.exact)
            return std::nullopt;
        v = {false, q.q, Natural(1), unit / 2};
        break;
    }
    default:
        v = Sum(Product(va, vb), vc);
        break;
    }
    if (v.numerator.IsZero())
        return "0";
    // A quotient has a finite expansion when times 5^23 2^60 it is an integer, as mb < 2^53
    // holds no higher powers of 5 or 2; then it is that integer x 2^(e - 37) / 10^23.
    int places = 0;
    if (!(v.denominator == Natural(1))) {
        const auto [q, rest] = DivMod(v.numerator * Natural::Power(5, 23) << 60, v.denominator);
        if (!rest.IsZero())
            return std::nullopt;
        v = {v.negative, q, Natural(1), v.exponent - 37};
        places = 23;
    }
    // N 2^e is N 2^e for e >= 0, and N 5^-e / 10^-e.
    Natural digits_of = v.numerator;
    if (v.exponent >= 0) {
        digits_of = digits_of << static_cast<std::size_t>(v.exponent);
    } else {
        digits_of = digits_of * Natural::Power(5, -v.exponent);
        places += -v.exponent;
    }
    std::string digits = digits_of.Decimal();
    const auto point = static_cast<std::size_t>(places);
    if (digits.size() <= point)
        digits.insert(0, point + 1 - digits.size(), '0');
    std::string text =
        digits.substr(0, digits.size() - point) + "." + digits.substr(digits.size() - point);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return (v.negative ? "-" : "") + text;
}

// Six significant digits laid out as printf's "%.6g" lays them out, for the value
// digits x 10^(k - 5), digits from 100000 to 999999.
inline std::string SixDigitLayout(bool negative, std::uint64_t digits, int k) {
    std::string s = std::to_string(digits);
    std::string text;
    if (k >= -4 && k < 6) {
        if (k >= 0)
            text = s.substr(0, static_cast<std::size_t>(k) + 1) + "." +
                   s.substr(static_cast<std::size_t>(k) + 1);
        else
            text = "0." + std::string(static_cast<std::size_t>(-k - 1), '0') + s;
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    } else {
        std::string mantissa = s.substr(0, 1) + "." + s.substr(1);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
        const std::string exponent = std::to_string(k < 0 ? -k : k);
        text = mantissa + (k < 0 ? "e-" : "e+") + (exponent.size() < 2 ? "0" : "") + exponent;
    }
    return (negative ? "-" : "") + text;
}

// The error (result - exact) / ulp, from an exact rational error, or the two ends of an
// interval that holds an irrational one (nothing when they round apart).
inline std::optional<std::string> SixDigits(bool negative, const Natural &num, const Natural &den,
                                            const Natural &num_high) {
    if (num.IsZero() && num_high.IsZero())
        return "0";
    // q = round(|x| 10^(5 - k)) for 10^k <= |x| < 10^(k + 1), searched from k = 0 down or up.
    const auto at = [&](const Natural &n, int k) {
        Natural scaled = n, d = den;
        if (k <= 5)
            scaled = scaled * Natural::Power(10, 5 - k);
        else
            d = d * Natural::Power(10, k - 5);
        return DivMod(scaled, d);
    };
    const auto round = [&](const Natural &n) -> std::pair<std::uint64_t, int> {
        int k = static_cast<int>((static_cast<double>(n.Bits()) - static_cast<double>(den.Bits())) *
                                 0.30102999566398120);
        while (Compare(at(n, k).first, Natural(1000000)) >= 0)
            ++k;
        while (Compare(at(n, k).first, Natural(100000)) < 0)
            --k;
        const auto [q, rest] = at(n, k);
        Natural d = den;
        if (k > 5)
            d = d * Natural::Power(10, k - 5);
        const int half = Compare(rest << 1, d);
        std::uint64_t digits = q.Low64();
        if (half > 0 || (half == 0 && (digits & 1) != 0))
            ++digits;
        if (digits == 1000000)
            return {100000, k + 1};
        return {digits, k};
    };
    const auto low = round(num), high = round(num_high);
    if (low != high)
        return std::nullopt;
    return SixDigitLayout(negative, low.first, low.second);
}

// (result - exact) / ulp for a finite result of an operation on finite operands, not a
// division by zero nor a root of a negative value.
inline std::optional<std::string> UlpError(int op, std::uint64_t a, std::uint64_t b,
                                           std::uint64_t c, std::uint64_t result) {
    const Value va = ValueOf(a), vb = ValueOf(b), vc = ValueOf(c), vr = ValueOf(result);
    // The ulp: the significand's exponent, 2^(e - 52) or 2^-1074.
    const int ulp = vr.exponent;
    Value exact;
    switch (op) {
    case 0:
        exact = Sum(va, vb);
        break;
    case 1:
        exact = Sum(va, Negated(vb));
        break;
    case 2:
        exact = Product(va, vb);
        break;
    case 3: {
        // (R - A / B) / ulp = (R B - A) / (B ulp).
        const Value d = Sum(Product(vr, vb), Negated(va));
        Natural num = d.numerator, den = vb.numerator;
        const int twos = d.exponent - vb.exponent - ulp;
        if (twos >= 0)
            num = num << static_cast<std::size_t>(twos);
        else
            den = den << static_cast<std::size_t>(-twos);
        return SixDigits(d.negative != vb.negative, num, den, num);
    }
    case 4: {
        // R - sqrt(Z), Z = A / ulp^2, bracketed by isqrt(Z 4^p) / 2^p and that plus 2^-p,
        // with more bits until both ends give the same digits.
        const int shift = va.exponent - 2 * ulp;
        const Natural z = va.numerator << static_cast<std::size_t>(shift);
        const Natural r = vr.numerator;
        if (r * r == z)
            return "0";
        for (int p = 96;; p += 64) {
            const Value scaled{false, z << static_cast<std::size_t>(2 * p), Natural(1), 0};
            const Natural root = QuotientAt(scaled, 0, true).q; // floor(sqrt(Z) 2^p)
            const Natural r_scaled = r << static_cast<std::size_t>(p);
            const Natural den = Natural(1) << static_cast<std::size_t>(p);
            std::optional<std::string> text;
            if (Compare(r_scaled, root) > 0) // positive error, between R - root - 1 and R - root
                text = SixDigits(false, r_scaled - root - Natural(1), den, r_scaled - root);
            else
                text = SixDigits(true, root - r_scaled, den, root + Natural(1) - r_scaled);
            if (text)
                return text;
        }
    }
    case 5:
        exact = Sum(Product(va, vb), vc);
        break;
    }
    const Value d = Sum(vr, Negated(exact));
    Natural num = d.numerator, den(1);
    if (d.exponent - ulp >= 0)
        num = num << static_cast<std::size_t>(d.exponent - ulp);
    else
        den = den << static_cast<std::size_t>(ulp - d.exponent);
    return SixDigits(d.negative, num, den, num);
}

} // namespace exact_float
