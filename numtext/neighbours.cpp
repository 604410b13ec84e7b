#include "neighbours.h"

#include "binary64.h"

namespace numtext {
namespace {

constexpr std::uint64_t kMagnitudeMask = ~Binary64::kSignMask;
constexpr std::uint64_t kExponentStep = std::uint64_t{1} << Binary64::kFractionBits;

// Binary64 patterns of one sign are ordered like their magnitudes read as integers, from 0
// up to infinity. So the values lie on one integer line: the magnitude for a positive sign,
// minus the magnitude for a negative one, both zeros at 0 and the infinities at the ends
// +-kPositiveInfinity; one representable step is one unit of the line.
constexpr std::uint64_t kEnd = Binary64::kPositiveInfinity;

std::int64_t LinePlace(std::uint64_t bits) {
    const auto magnitude = static_cast<std::int64_t>(bits & kMagnitudeMask);
    return Binary64::Sign(bits) ? -magnitude : magnitude;
}

// A place reached from below is written -0 if it is zero, one reached from above +0: that is
// what a walk of single nextUp or nextDown steps arrives at.
std::uint64_t PatternAt(std::int64_t place, bool fromBelow) {
    if (place < 0 || (place == 0 && fromBelow))
        return Binary64::kSignMask | static_cast<std::uint64_t>(-place);
    return static_cast<std::uint64_t>(place);
}

} // namespace

std::uint64_t NextUp(std::uint64_t bits) noexcept {
    if (Binary64::IsNan(bits) || bits == Binary64::kPositiveInfinity)
        return bits;
    if ((bits & kMagnitudeMask) == 0)
        return 1; // from either zero to the smallest positive subnormal
    if (bits == (Binary64::kSignMask | 1))
        return Binary64::kSignMask; // -0
    // A positive magnitude grows and a negative one shrinks; the carry out of the fraction
    // field moves the exponent, and the largest finite value grows into +Inf.
    return Binary64::Sign(bits) ? bits - 1 : bits + 1;
}

std::uint64_t NextDown(std::uint64_t bits) noexcept {
    if (Binary64::IsNan(bits))
        return bits;
    return NextUp(bits ^ Binary64::kSignMask) ^ Binary64::kSignMask;
}

// The line spans +-(2^63 - 2^52), so the room left before an end and a count below it can
// both exceed the largest signed integer: they are taken modulo 2^64, where the true values
// (all below 2^64) are exact, and the place reached lies inside the line again.
std::uint64_t StepUp(std::uint64_t bits, std::uint64_t count) noexcept {
    if (Binary64::IsNan(bits) || count == 0)
        return bits;
    const std::int64_t place = LinePlace(bits);
    const std::uint64_t room = kEnd - static_cast<std::uint64_t>(place);
    if (count >= room)
        return Binary64::kPositiveInfinity;
    return PatternAt(static_cast<std::int64_t>(static_cast<std::uint64_t>(place) + count), true);
}

std::uint64_t StepDown(std::uint64_t bits, std::uint64_t count) noexcept {
    if (Binary64::IsNan(bits) || count == 0)
        return bits;
    const std::int64_t place = LinePlace(bits);
    const std::uint64_t room = static_cast<std::uint64_t>(place) + kEnd;
    if (count >= room)
        return Binary64::kNegativeInfinity;
    return PatternAt(static_cast<std::int64_t>(static_cast<std::uint64_t>(place) - count), false);
}

// Normal numbers have exponent fields 1 to 2046.
std::optional<std::uint64_t> Doubled(std::uint64_t bits) noexcept {
    const std::uint32_t e = Binary64::Exponent(bits);
    if (e < 1 || e + 1 > Binary64::kExponentMax - 1) // the result 2^1024 and up is not finite
        return std::nullopt;
    return bits + kExponentStep;
}

std::optional<std::uint64_t> Halved(std::uint64_t bits) noexcept {
    const std::uint32_t e = Binary64::Exponent(bits);
    if (e < 2 || e > Binary64::kExponentMax - 1) // exponent field 1 halved is subnormal
        return std::nullopt;
    return bits - kExponentStep;
}

} // namespace numtext
