#include "float_ops.h"

#include "numtext/binary64.h"
#include "numtext/readings.h"

#include <array>
#include <bit>

namespace machine {

using numtext::Binary64;

namespace {

constexpr std::array<std::string_view, 4> kOrderNames = {"less", "equal", "greater", "unordered"};

// Patterns of one sign are ordered like their magnitudes read as integers, so every
// non-NaN value has a place on one integer line: its magnitude, negated for a negative sign,
// both zeros at 0 and the infinities at +-0x7FF0000000000000. One step is one unit there,
// and any two places lie less than 2^64 apart.
std::int64_t LinePlace(std::uint64_t bits) noexcept {
    const auto magnitude = static_cast<std::int64_t>(bits & ~Binary64::kSignMask);
    return Binary64::Sign(bits) ? -magnitude : magnitude;
}

} // namespace

std::string_view FloatOrderName(FloatOrder order) noexcept {
    return kOrderNames[static_cast<std::size_t>(order)];
}

FloatComparison CompareFloats(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t xored = a ^ b;
    const int firstDifference = xored == 0 ? -1 : 63 - std::countl_zero(xored);
    if (Binary64::IsNan(a) || Binary64::IsNan(b))
        return {FloatOrder::Unordered, false, 0, xored, firstDifference};
    const std::int64_t from = LinePlace(a), to = LinePlace(b);
    // The difference, up to 2^64 - 2^53, is taken modulo 2^64 where it is exact.
    const bool below = to < from; // B lies below A
    const std::uint64_t steps =
        below ? static_cast<std::uint64_t>(from) - static_cast<std::uint64_t>(to)
              : static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    const FloatOrder order = below        ? FloatOrder::Greater
                             : steps == 0 ? FloatOrder::Equal
                                          : FloatOrder::Less;
    return {order, below, steps, xored, firstDifference};
}

std::size_t StepsText(const FloatComparison &comparison, char *out) noexcept {
    if (comparison.order == FloatOrder::Unordered)
        return 0;
    std::size_t size = 0;
    if (comparison.stepsNegative)
        out[size++] = '-';
    return size + numtext::UnsignedText(comparison.steps, out + size);
}

std::optional<std::string> StepsText(const FloatComparison &comparison) {
    char buffer[kStepsTextMax];
    const std::size_t size = StepsText(comparison, buffer);
    if (size == 0)
        return std::nullopt;
    return std::string(buffer, size);
}

} // namespace machine
