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

    friend bool operator==(const Expansion &, const Expansion &) = default;
};

// Trailing zeros dropped.
inline Expansion Trimmed(Expansion e) {
    while (e.digits.size() > 1 && e.digits.back() == '0')
        e.digits.pop_back();
    return e;
}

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

// The digits and exponent of a decimal text, "-1.25e-3" or "0.00125", trailing zeros dropped.
inline Expansion Parse(std::string text) {
    if (text[0] == '-')
        text.erase(0, 1);
    int exponent = 0;
    if (const auto e = text.find('e'); e != std::string::npos) {
        exponent = std::stoi(text.substr(e + 1));
        text.resize(e);
    }
    const auto point = text.find('.');
    const int integerLength = static_cast<int>(point == std::string::npos ? text.size() : point);
    if (point != std::string::npos)
        text.erase(point, 1);
    const auto first = text.find_first_not_of('0');
    return Trimmed({text.substr(first), integerLength - 1 - static_cast<int>(first) + exponent});
}

} // namespace exact_decimal
