#pragma once

#include "detail/arithmetic.h"

#include <cstdint>
#include <optional>

// Neighbours of a binary64 among the representable values, on raw 64-bit patterns.
namespace numtext {

// IEEE 754 nextUp: the least binary64 greater than the value. Either zero goes to the
// smallest positive subnormal, the smallest negative subnormal to -0, the largest finite
// value to +Inf; +Inf stays, -Inf goes to the most negative finite value; a not-a-number
// comes back unchanged.
std::uint64_t NextUp(std::uint64_t bits) noexcept;

// IEEE 754 nextDown, the mirror of NextUp: NextDown(x) = -NextUp(-x).
std::uint64_t NextDown(std::uint64_t bits) noexcept;

// NextUp or NextDown applied `count` times, in constant time. An infinity stops the walk; a
// not-a-number comes back unchanged.
std::uint64_t StepUp(std::uint64_t bits, std::uint64_t count) noexcept;
std::uint64_t StepDown(std::uint64_t bits, std::uint64_t count) noexcept;

// The value times 2 or divided by 2, exact because only the exponent field moves by one; no
// value when the value or the result is not a normal number.
std::optional<std::uint64_t> Doubled(std::uint64_t bits) noexcept;
std::optional<std::uint64_t> Halved(std::uint64_t bits) noexcept;

// The eight bytes in the other order (a pattern read from memory of the other byte order).
using internal::ReversedBytes;

} // namespace numtext
