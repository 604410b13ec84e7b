#pragma once

// Exact decimal expansions of binary64 values, over the tests' unbounded natural number: slow
// and plain, so that they can serve as the reference.

#include "support/big_natural.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace exact_decimal {

// A decimal expansion: digits, the first not 0 (the last may be), and the decimal exponent of
// the first.
struct Expansion {
    std::string digits;
    int k;
};

// The exact expansion of M x 2^q, M not 0.
inline Expansion ExactOf(std::uint64_t M, int q) {
    const std::string s = test_support::ExactDigits(M, q);
    return {s, static_cast<int>(s.size()) - 1 + std::min(q, 0)};
}

// The exact expansion of a nonzero finite binary64's magnitude.
inline Expansion Exact(std::uint64_t bits) {
    const int E = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t F = bits & 0xFFFFFFFFFFFFF;
    const std::uint64_t M = E == 0 ? F : F | (std::uint64_t{1} << 52);
    return ExactOf(M, (E == 0 ? 1 : E) - 1075); // magnitude = M * 2^q
}

} // namespace exact_decimal
