#pragma once

// Exact decimal expansions of binary64 values by unbounded integer arithmetic, written for
// the tests alone: slow and plain, so that they can serve as the reference.

#include <cstdint>
#include <string>
#include <vector>

namespace exact_decimal {

// A small unbounded natural number, enough to write a binary64 exactly in decimal.
class BigNat {
  public:
    explicit BigNat(std::uint64_t v) {
        for (; v != 0; v >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(v));
    }
    void Mul(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * m + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void MulPow(std::uint32_t base, int n, std::uint32_t base_to_chunk, int chunk) {
        for (; n >= chunk; n -= chunk)
            Mul(base_to_chunk);
        for (; n > 0; --n)
            Mul(base);
    }
    std::uint32_t DivRem(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
            const std::uint64_t cur = (rem << 32) | *it;
            *it = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
        return static_cast<std::uint32_t>(rem);
    }
    std::string Decimal() const {
        BigNat n = *this;
        std::string reversed;
        while (!n.limbs_.empty()) {
            std::uint32_t chunk = n.DivRem(1000000000);
            for (int i = 0; i < 9; ++i, chunk /= 10)
                reversed += static_cast<char>('0' + chunk % 10);
        }
        // The top chunk was padded to nine digits; drop its leading zeros.
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return {reversed.rbegin(), reversed.rend()};
    }

  private:
    std::vector<std::uint32_t> limbs_; // least significant first
};

// A decimal expansion: digits, the first not 0 (the last may be), and the decimal exponent of
// the first.
struct Expansion {
    std::string digits;
    int k;
};

// The exact expansion of M x 2^q, M not 0.
inline Expansion ExactOf(std::uint64_t M, int q) {
    BigNat n(M);
    if (q >= 0) {
        n.MulPow(2, q, 0x80000000, 31);
        const std::string s = n.Decimal();
        return {s, static_cast<int>(s.size()) - 1};
    }
    // M * 2^q = M * 5^-q / 10^-q
    n.MulPow(5, -q, 1220703125, 13);
    const std::string s = n.Decimal();
    return {s, static_cast<int>(s.size()) - 1 + q};
}

// The exact expansion of a nonzero finite binary64's magnitude.
inline Expansion Exact(std::uint64_t bits) {
    const int E = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t F = bits & 0xFFFFFFFFFFFFF;
    const std::uint64_t M = E == 0 ? F : F | (std::uint64_t{1} << 52);
    return ExactOf(M, (E == 0 ? 1 : E) - 1075); // magnitude = M * 2^q
}

} // namespace exact_decimal
