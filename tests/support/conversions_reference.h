#pragma once

// A plain reference for machine/conversions.h, written from the manuals and the languages'
// rules with no bit tricks: integer results from std::trunc and the types' bounds as doubles,
// roundings by a binary search for the two neighbours among a format's values and exact
// rational comparisons, tininess after rounding from the largest value of the format's
// precision below the smallest normal. It shares no code with machine/.

#include "machine/conversions.h"
#include "support/exact_float.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace conversions_reference {

using exact_float::Natural;
using machine::FloatOutcome;
using machine::IntOutcome;
using machine::IntResultKind;
using machine::IntRule;
using machine::IntType;
using machine::Narrowing;
using machine::Rounding;
using numtext::FloatFormat;

inline constexpr unsigned kInvalid = machine::kInvalid, kOverflow = machine::kOverflow,
                          kUnderflow = machine::kUnderflow, kInexact = machine::kInexact;

inline IntOutcome Value(std::uint64_t bits) {
    return {IntResultKind::Value, bits};
}
inline constexpr IntOutcome kAbsent{IntResultKind::Absent, 0};

// ---- Reference: binary64 to integers, from the languages' and manuals' words ------------------

struct TypeRange {
    double low, high; // the least and greatest values as doubles (exact for the 64-bit bounds'
                      // powers of two: high is then 2^63 or 2^64, excluded)
    bool highExcluded;
};

inline TypeRange RangeOf(IntType type) {
    const int width = machine::IntWidth(type);
    if (machine::IsSigned(type)) {
        const double half = std::ldexp(1.0, width - 1);
        return width == 64 ? TypeRange{-half, half, true} : TypeRange{-half, half - 1, false};
    }
    const double top = std::ldexp(1.0, width);
    return width == 64 ? TypeRange{0, top, true} : TypeRange{0, top - 1, false};
}

inline bool RefFits(IntType type, double x) {
    if (std::isnan(x) || std::isinf(x))
        return false;
    const double t = std::trunc(x);
    const TypeRange range = RangeOf(type);
    return t >= range.low && (range.highExcluded ? t < range.high : t <= range.high);
}

// The truncated value's bits in the type: two's complement of the exact integer.
inline std::uint64_t RefBits(IntType type, double t) {
    const int width = machine::IntWidth(type);
    const std::uint64_t mask = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    if (t < 0)
        return (0 - static_cast<std::uint64_t>(-t)) & mask;
    return static_cast<std::uint64_t>(t) & mask;
}

inline std::uint64_t RefSaturated(IntType type, double x, double nanValue) {
    if (std::isnan(x))
        return RefBits(type, nanValue);
    if (RefFits(type, x))
        return RefBits(type, std::trunc(x));
    const TypeRange range = RangeOf(type);
    if (x < 0)
        return RefBits(type, range.low);
    // The largest value: 2^w - 1 or 2^(w-1) - 1, whose double may not be exact.
    const int width = machine::IntWidth(type) - (machine::IsSigned(type) ? 1 : 0);
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

inline IntOutcome RefToInteger(IntRule rule, IntType type, double x) {
    const int width = machine::IntWidth(type);
    const bool wide = width >= 32, fits = RefFits(type, x);
    const std::uint64_t ones = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    switch (rule) {
    case IntRule::c:
        return fits ? Value(RefBits(type, std::trunc(x))) : IntOutcome{IntResultKind::Undefined, 0};
    case IntRule::x86:
        if (!wide)
            return kAbsent;
        if (fits)
            return Value(RefBits(type, std::trunc(x)));
        return Value(machine::IsSigned(type) ? std::uint64_t{1} << (width - 1) : ones);
    case IntRule::arm64:
    case IntRule::wasm_sat:
        return wide ? Value(RefSaturated(type, x, 0)) : kAbsent;
    case IntRule::riscv:
        if (!wide)
            return kAbsent;
        return Value(std::isnan(x) ? RefSaturated(type, HUGE_VAL, 0) : RefSaturated(type, x, 0));
    case IntRule::wasm:
        if (!wide)
            return kAbsent;
        return fits ? Value(RefBits(type, std::trunc(x))) : IntOutcome{IntResultKind::Trap, 0};
    case IntRule::java: {
        if (type == IntType::i64 || type == IntType::i32)
            return Value(RefSaturated(type, x, 0));
        if (type != IntType::i16 && type != IntType::i8 && type != IntType::u16)
            return kAbsent;
        const auto asInt =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(RefSaturated(IntType::i32, x, 0)));
        return Value(static_cast<std::uint64_t>(static_cast<std::int64_t>(asInt)) & ones);
    }
    case IntRule::rust:
    case IntRule::dotnet:
        return Value(RefSaturated(type, x, 0));
    case IntRule::js: {
        // ToInt32 and friends: sign(x) floor(|x|) modulo 2^w, then the signed reading.
        if (width == 64)
            return kAbsent;
        if (std::isnan(x) || std::isinf(x))
            return Value(0);
        double m = std::fmod(std::trunc(x), std::ldexp(1.0, width)); // exact
        if (m < 0)
            m += std::ldexp(1.0, width);
        return Value(static_cast<std::uint64_t>(m));
    }
    }
    return kAbsent;
}

inline unsigned RefIntegerExceptions(IntType type, double x) {
    if (!RefFits(type, x))
        return kInvalid;
    return std::trunc(x) != x ? kInexact : 0;
}

// ---- Reference: rounding an exact value to a format -----------------------------------------

struct RefFormat {
    int exponentBits, fractionBits;
    bool infinities;
    int Bias() const { return (1 << (exponentBits - 1)) - 1; }
    std::uint64_t SignBit() const { return std::uint64_t{1} << (exponentBits + fractionBits); }
    std::uint64_t AllOnes() const { return SignBit() - 1; }
    std::uint64_t Infinity() const {
        return infinities ? ((std::uint64_t{1} << exponentBits) - 1) << fractionBits : AllOnes();
    }
    std::uint64_t MaxFinite() const { return Infinity() - 1; }
};

inline RefFormat RefFormatOf(FloatFormat format) {
    switch (format) {
    case FloatFormat::f64:
        return {11, 52, true};
    case FloatFormat::f32:
        return {8, 23, true};
    case FloatFormat::f16:
        return {5, 10, true};
    case FloatFormat::bf16:
        return {8, 7, true};
    case FloatFormat::e5m2:
        return {5, 2, true};
    case FloatFormat::e4m3:
        break;
    }
    return {4, 3, false};
}

// A finite magnitude as significand x 2^exponent.
struct Dyadic {
    Natural significand;
    int exponent;
};

inline Dyadic ValueOfMagnitude(const RefFormat &f, std::uint64_t magnitude) {
    const int field = static_cast<int>(magnitude >> f.fractionBits);
    const std::uint64_t fraction = magnitude & ((std::uint64_t{1} << f.fractionBits) - 1);
    if (field == 0)
        return {Natural(fraction), 1 - f.Bias() - f.fractionBits};
    return {Natural(fraction | std::uint64_t{1} << f.fractionBits),
            field - f.Bias() - f.fractionBits};
}

// x against y; with twiceX, 2x against y.
inline int CompareDyadic(const Dyadic &x, const Dyadic &y) {
    const int e = std::min(x.exponent, y.exponent);
    return Compare(x.significand << static_cast<std::size_t>(x.exponent - e),
                   y.significand << static_cast<std::size_t>(y.exponent - e));
}
inline Dyadic SumOf(const Dyadic &x, const Dyadic &y) {
    const int e = std::min(x.exponent, y.exponent);
    return {(x.significand << static_cast<std::size_t>(x.exponent - e)) +
                (y.significand << static_cast<std::size_t>(y.exponent - e)),
            e};
}
inline Dyadic Twice(Dyadic x) {
    ++x.exponent;
    return x;
}

// IEEE 754 rounding of the nonzero value (-1)^negative a to the format, by its neighbours: the
// greatest value not above a and the next one (past the largest finite value, the largest plus
// one unit, where an unbounded exponent would put it). Tininess is judged after rounding.
inline FloatOutcome RefRound(const RefFormat &f, bool negative, const Dyadic &a, Rounding mode) {
    const std::uint64_t sign = negative ? f.SignBit() : 0;
    std::uint64_t low = 0, high = f.MaxFinite();
    while (low < high) { // the greatest magnitude whose value is <= a
        const std::uint64_t middle = low + (high - low + 1) / 2;
        if (CompareDyadic(ValueOfMagnitude(f, middle), a) <= 0)
            low = middle;
        else
            high = middle - 1;
    }
    const Dyadic below = ValueOfMagnitude(f, low);
    if (CompareDyadic(below, a) == 0)
        return {sign | low, 0};
    const bool atTop = low == f.MaxFinite();
    const Dyadic above = atTop ? Dyadic{below.significand + Natural(1), below.exponent}
                               : ValueOfMagnitude(f, low + 1);
    const bool awayMode = mode == (negative ? Rounding::Down : Rounding::Up);
    const bool overflowAway = mode == Rounding::Nearest || awayMode;
    if (atTop && CompareDyadic(a, above) >= 0)
        return {sign | (overflowAway ? f.Infinity() : f.MaxFinite()), kOverflow | kInexact};
    bool takeAbove = awayMode;
    if (mode == Rounding::Nearest) {
        const int side = CompareDyadic(Twice(a), SumOf(below, above));
        takeAbove = side > 0 || (side == 0 && (low & 1) != 0);
    }
    if (takeAbove && atTop)
        return {sign | f.Infinity(), kOverflow | kInexact};
    unsigned exceptions = kInexact;
    // Tiny: below 2^emin, unless the value lies above the largest precision-p number under it,
    // b = 2^emin - 2^(emin - p), and rounds up to 2^emin.
    const int emin = 1 - f.Bias(), p = f.fractionBits + 1;
    const Dyadic smallestNormal{Natural(1), emin};
    if (CompareDyadic(a, smallestNormal) < 0) {
        const Dyadic b{(Natural(1) << static_cast<std::size_t>(p)) - Natural(1), emin - p};
        bool reaches = false;
        if (CompareDyadic(a, b) > 0) {
            if (mode == Rounding::Nearest)
                reaches = CompareDyadic(Twice(a), SumOf(b, smallestNormal)) >= 0;
            else
                reaches = awayMode;
        }
        if (!reaches)
            exceptions |= kUnderflow;
    }
    return {sign | (takeAbove ? low + 1 : low), exceptions};
}

inline FloatOutcome RefNarrowFormat(const RefFormat &to, const RefFormat &from, std::uint64_t bits,
                                    Rounding mode) {
    const bool negative = (bits & from.SignBit()) != 0;
    const std::uint64_t sign = negative ? to.SignBit() : 0;
    const std::uint64_t magnitude = bits & from.AllOnes();
    if (magnitude == 0)
        return {sign, 0};
    if (magnitude == from.Infinity())
        return {sign | to.Infinity(), 0};
    if (magnitude > from.Infinity()) {
        // Not-a-number: quiet, the payload's top bits, its sign; signalling ones raise invalid.
        const std::uint64_t payload = magnitude & ((std::uint64_t{1} << from.fractionBits) - 1);
        const std::uint64_t quiet = std::uint64_t{1} << (from.fractionBits - 1);
        const unsigned exceptions = (payload & quiet) == 0 ? kInvalid : 0;
        if (!to.infinities)
            return {sign | to.AllOnes(), exceptions};
        const std::uint64_t top = (payload >> (from.fractionBits - to.fractionBits)) |
                                  std::uint64_t{1} << (to.fractionBits - 1);
        return {sign | to.Infinity() | top, exceptions};
    }
    return RefRound(to, negative, ValueOfMagnitude(from, magnitude), mode);
}

inline FloatOutcome RefNarrow(Narrowing narrowing, Rounding mode, std::uint64_t pattern) {
    const RefFormat f64 = RefFormatOf(FloatFormat::f64), f32 = RefFormatOf(FloatFormat::f32);
    const RefFormat to = RefFormatOf(machine::NarrowedFormat(narrowing));
    switch (narrowing) {
    case Narrowing::f16_via_f32:
    case Narrowing::bf16_via_f32: {
        const FloatOutcome first = RefNarrowFormat(f32, f64, pattern, mode);
        const FloatOutcome second = RefNarrowFormat(to, f32, first.bits, mode);
        return {second.bits, first.exceptions | second.exceptions};
    }
    case Narrowing::e5m2_sat:
    case Narrowing::e4m3_sat: {
        FloatOutcome outcome = RefNarrowFormat(to, f64, pattern, mode);
        const bool nan = (pattern & f64.AllOnes()) > f64.Infinity();
        if (!nan && (outcome.bits & to.AllOnes()) == to.Infinity())
            outcome.bits = (outcome.bits & to.SignBit()) | to.MaxFinite();
        return outcome;
    }
    default:
        return RefNarrowFormat(to, f64, pattern, mode);
    }
}

inline FloatOutcome RefFromInteger(std::uint64_t pattern, bool isUnsigned, FloatFormat format,
                                   Rounding mode) {
    const bool negative = !isUnsigned && static_cast<std::int64_t>(pattern) < 0;
    const std::uint64_t magnitude = negative ? ~pattern + 1 : pattern;
    if (magnitude == 0)
        return {0, 0};
    return RefRound(RefFormatOf(format), negative, Dyadic{Natural(magnitude), 0}, mode);
}

} // namespace conversions_reference
