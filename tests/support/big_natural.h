#pragma once

// An unbounded natural number, enough to write any binary64 exactly in decimal:
// m x 2^j is the integer m x 2^j for j >= 0, and m x 5^-j / 10^-j for j < 0.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class BigNatural {
  public:
    explicit BigNatural(std::uint64_t v) {
        for (; v != 0; v >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(v));
    }

    void Multiply(std::uint32_t k) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * k + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // Times base^n, n >= 0, by the largest power of base that fits in 32 bits at a time.
    void MultiplyPower(std::uint32_t base, int n) {
        std::uint32_t chunk = base;
        int chunk_n = 1;
        while (std::uint64_t{chunk} * base <= UINT32_MAX) {
            chunk *= base;
            ++chunk_n;
        }
        for (; n >= chunk_n; n -= chunk_n)
            Multiply(chunk);
        for (; n > 0; --n)
            Multiply(base);
    }

    // The decimal digits, without leading zeros ("0" for zero).
    std::string Decimal() const {
        BigNatural n = *this;
        std::string reversed;
        while (!n.limbs_.empty()) {
            std::uint32_t part = n.DivideBy(1000000000);
            for (int i = 0; i < 9; ++i, part /= 10)
                reversed += static_cast<char>('0' + part % 10);
        }
        // The top part was padded to nine digits; drop its leading zeros.
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return reversed.empty() ? "0" : std::string(reversed.rbegin(), reversed.rend());
    }

  private:
    // Divides in place and returns the remainder.
    std::uint32_t DivideBy(std::uint32_t d) {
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

    std::vector<std::uint32_t> limbs_; // least significant first
};

// The exact decimal digits of m x 2^j and the power of ten of the last one: m x 2^j =
// digits x 10^(min(j, 0)).
inline std::string ExactDigits(std::uint64_t m, int j) {
    BigNatural n(m);
    if (j >= 0)
        n.MultiplyPower(2, j);
    else
        n.MultiplyPower(5, -j);
    return n.Decimal();
}

} // namespace test_support
