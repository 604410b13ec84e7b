#pragma once

// What the files of the floating formats share (float_formats.h is their interface): a
// finite magnitude as m x 2^q, the decimal a reading has gathered and its correctly rounded
// magnitude, the exact comparison with a halfway point, and the shortest text's candidate and
// layout.

#include "../float_formats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace numtext::internal {

// A magnitude m x 2^q of a finite pattern, m with the hidden bit of a normal number. Also
// right for the first pattern past the largest finite one, which stands for the next power
// of two: the rounding works on patterns as integers, in order of their values.
struct Scaled {
    std::uint64_t m;
    int q;
};
inline Scaled ScaledOf(const FloatLayout &l, std::uint64_t magnitude) noexcept {
    const auto exponent = static_cast<int>(magnitude >> l.fractionBits);
    const std::uint64_t hidden = exponent != 0 ? l.FractionMask() + 1 : 0;
    return {(magnitude & l.FractionMask()) | hidden,
            std::max(exponent, 1) - l.Bias() - l.fractionBits};
}

// ---- Decimal to pattern (float_read.cpp) -----------------------------------------------

// The significant digits of a decimal: the first up to 19 as an integer, whether a digit
// after them is not 0, the decimal exponent of the first, and where they lie in the text
// (first null when w holds them all).
struct Digits {
    std::uint64_t w;
    int kept;
    bool more;
    std::int64_t k;
    const char *first, *last;
};

// The magnitude's pattern, correctly rounded (ties to even), overflow included: the first
// pattern past the largest finite one.
std::uint64_t Magnitude(const FloatLayout &l, const Digits &d) noexcept;

// ---- Exact comparison (float_halfway.cpp) ----------------------------------------------

// Sign of (digits x 10^p) - (2m + 1) x 2^(q - 1), where the digits are those of
// [first, last) less any "." and k is the decimal exponent of the first. The first is not 0,
// except in binary32's plain reading, whose few leading zeros only count as digits. k lies
// from -400 to 400, m below 2^53 and q from binary64's -1074 up.
int CompareWithHalfway(const char *first, const char *last, std::int64_t k, std::uint64_t m,
                       int q) noexcept;

// ---- Shortest text (float_shortest.cpp, float32_shortest.cpp) --------------------------

// A candidate D x 10^(k - digits + 1), D's first digit of weight 10^k; D 0 for none.
struct Candidate {
    std::uint64_t D;
    int digits;
    int k;
};

// The pattern that a candidate reads back to.
inline std::uint64_t ReadBack(const FloatLayout &l, const Candidate &c) noexcept {
    return Magnitude(l, Digits{c.D, c.digits, false, c.k, nullptr, nullptr});
}

// Positional or with an exponent, whichever is shorter, positional on a tie: the layout
// std::to_chars gives a shortest text.
inline bool Positional(const Candidate &c) noexcept {
    const int exponentLength = 2 + (c.k >= 100 || c.k <= -100 ? 3 : 2);
    const int scientific = c.digits + (c.digits > 1 ? 1 : 0) + exponentLength;
    const int positional = c.k >= c.digits - 1 ? c.k + 1
                           : c.k >= 0          ? c.digits + 1
                                               : 1 - c.k + c.digits;
    return positional <= scientific;
}

// Writes the candidate of a value; a positional integer is the value itself, written exactly
// (only an integer value reads back from an integer candidate, and a positional one is below
// 10^15).
std::size_t Write(bool negative, Candidate c, Scaled value, char *out) noexcept;

// The shortest candidate of a finite nonzero magnitude that reads back to it, the closest to
// the value among those, from the value's near digits or else its exact ones.
Candidate ShortestCandidate(FloatFormat format, std::uint64_t magnitude) noexcept;

// ShortestFloatText of a binary32 (bits below 2^32), by its own faster path.
std::size_t F32ShortestText(std::uint64_t bits, char *out) noexcept;

} // namespace numtext::internal
