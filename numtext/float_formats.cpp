#include "float_formats.h"

#include "binary64.h"
#include "internal/float_formats.h"
#include "readings.h"

#include <bit>

// The formats' fields, their values widened to binary64, and their exact texts; the reader is
// float_read.cpp, the shortest texts float_shortest.cpp.
namespace numtext {

FloatFields FieldsOf(FloatFormat format, std::uint64_t bits) noexcept {
    const FloatLayout l = LayoutOf(format);
    const bool negative = (bits & l.SignMask()) != 0;
    const auto exponent = static_cast<std::uint32_t>(bits >> l.fractionBits) & l.ExponentMax();
    const std::uint64_t fraction = bits & l.FractionMask();
    FloatClass kind = FloatClass::Normal;
    if (exponent == 0)
        kind = fraction == 0 ? FloatClass::Zero : FloatClass::Subnormal;
    else if (l.infinities && exponent == l.ExponentMax())
        kind = fraction == 0 ? FloatClass::Infinity : FloatClass::Nan;
    else if (!l.infinities && (bits & l.MagnitudeMask()) == l.MagnitudeMask())
        kind = FloatClass::Nan;
    return {negative, exponent, fraction, kind};
}

std::uint64_t WidenedToBinary64(FloatFormat format, std::uint64_t bits) noexcept {
    const FloatLayout l = LayoutOf(format);
    if (format == FloatFormat::f64)
        return bits;
    const FloatFields fields = FieldsOf(format, bits);
    const std::uint64_t sign = fields.negative ? Binary64::kSignMask : 0;
    switch (fields.kind) {
    case FloatClass::Zero:
        return sign;
    case FloatClass::Infinity:
        return sign | Binary64::kPositiveInfinity;
    case FloatClass::Nan:
        return sign | (Binary64::kDefaultNan & ~Binary64::kSignMask);
    case FloatClass::Subnormal:
    case FloatClass::Normal:
        break;
    }
    // m x 2^q with m below 2^53 is a binary64 value; normalise it by its leading bit.
    const internal::Scaled s = internal::ScaledOf(l, bits & l.MagnitudeMask());
    const int shift = std::countl_zero(s.m) - 11; // leading bit to bit 52
    const int field = s.q - shift + Binary64::kFractionBits + Binary64::kBias;
    return sign | (static_cast<std::uint64_t>(field) << Binary64::kFractionBits) |
           ((s.m << shift) & Binary64::kFractionMask);
}

std::string ExactFloatText(FloatFormat format, std::uint64_t bits) {
    return ExactText(WidenedToBinary64(format, bits & LayoutOf(format).PatternMask()));
}

} // namespace numtext
