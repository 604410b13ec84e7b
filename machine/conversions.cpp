// Conversions between binary64, the narrower floating formats and the integer types, by the
// rules of each processor and language, worked out on the fields of the patterns.

#include "conversions.h"

#include <algorithm>
#include <array>
#include <bit>

namespace machine {
namespace {

using numtext::FloatClass;
using numtext::FloatFormat;
using numtext::FloatLayout;
using numtext::LayoutOf;

// The enumerator's value is the index into each of these three tables, so the entries must stand
// in the order of the enum's declaration. The assertions compare sizes only: two swapped names
// would still compile and would give wrong answers in both directions of the lookup.
constexpr auto kIntTypeNames =
    std::to_array<std::string_view>({"i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64"});
static_assert(kIntTypeNames.size() == static_cast<std::size_t>(kIntTypeCount),
              "one entry per enumerator");
constexpr auto kIntRuleNames = std::to_array<std::string_view>(
    {"c", "x86", "arm64", "riscv", "wasm", "wasm_sat", "java", "rust", "dotnet", "js"});
static_assert(kIntRuleNames.size() == static_cast<std::size_t>(kIntRuleCount),
              "one entry per enumerator");
constexpr auto kNarrowingNames = std::to_array<std::string_view>(
    {"f32", "f16", "bf16", "e5m2", "e4m3", "e5m2_sat", "e4m3_sat", "f16_via_f32", "bf16_via_f32"});
static_assert(kNarrowingNames.size() == static_cast<std::size_t>(kNarrowingCount),
              "one entry per enumerator");

template <std::size_t N>
std::optional<std::size_t> IndexOf(const std::array<std::string_view, N> &names,
                                   std::string_view name) noexcept {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return i;
    return std::nullopt;
}

// Bit 63 serves three purposes below: the sign of a binary64, the sign of an int64 in FromInteger,
// and the quiet bit of a Decoded payload.
constexpr std::uint64_t kBinary64Sign = std::uint64_t{1} << 63;
constexpr std::uint64_t kBinary64Fraction = (std::uint64_t{1} << 52) - 1;

// A shift by 64 is undefined for a 64-bit operand, hence the separate case for the full width.
constexpr std::uint64_t WidthMask(int width) noexcept {
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// ---- Integer types -------------------------------------------------------------------------

// A binary64 truncated toward zero: its magnitude when below 2^64, else big; the magnitude's
// low 64 bits in every case; whether a fraction was dropped.
struct Truncated {
    bool nan;
    bool infinite;
    bool negative;
    // Also set for a not-a-number and for the infinities, so Fits turns them away without looking
    // at their class.
    bool big;
    bool fraction;
    std::uint64_t magnitude; // when !big
    std::uint64_t low64;     // the magnitude modulo 2^64
};

// Works on the value as an integer times a power of two. For -3.75 the exponent field is 1024, so
// e is -51 and m is 3.75 x 2^51; m >> 51 gives magnitude 3, the bits shifted out are not zero, so
// fraction is set, and the sign is kept apart.
Truncated Truncate(std::uint64_t pattern) noexcept {
    Truncated t{};
    t.negative = (pattern & kBinary64Sign) != 0;
    const auto exponent = static_cast<int>((pattern >> 52) & 0x7FF);
    const std::uint64_t fraction = pattern & kBinary64Fraction;
    if (exponent == 0x7FF) {
        t.nan = fraction != 0;
        t.infinite = fraction == 0;
        t.big = true;
        return t;
    }
    // The value is m x 2^e.
    const std::uint64_t m = exponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    // A subnormal has no implicit bit but the same scale as exponent field 1, and 1 - 1075 is
    // -1074 as well.
    const int e = exponent == 0 ? -1074 : exponent - 1075;
    if (e >= 0) {
        // Here m has its implicit bit and so 53 bits: the value reaches 2^64 from e = 12 up.
        t.big = std::bit_width(m) + e > 64;
        // For e from 12 to 63 the shift drops the bits worth 2^64 or more and leaves the
        // remainder: 2^64 + 4096 has m = 2^52 + 1 and e = 12, so low64 is 4096. From 64 up the
        // remainder is zero, and the shift itself would be undefined.
        t.low64 = e < 64 ? m << e : 0;
        t.magnitude = t.big ? 0 : t.low64;
    } else if (e > -64) {
        // Both shifts stay below 64 in this branch. From e = -53 down the magnitude comes out as
        // zero, since m is below 2^53.
        t.magnitude = t.low64 = m >> -e;
        t.fraction = (m & ((std::uint64_t{1} << -e) - 1)) != 0;
    } else {
        // The value is below 2^-11, so the whole of it is fraction and the magnitude stays zero.
        t.fraction = m != 0;
    }
    return t;
}

// Judges the truncated value, not the original: -128.9 fits i8, and -0.9 fits an unsigned type
// because it becomes zero.
bool Fits(IntType type, const Truncated &t) noexcept {
    if (t.big)
        return false;
    const int width = IntWidth(type);
    if (IsSigned(type)) {
        // Two's complement reaches one further below zero, so only a negative value may equal the
        // limit: for i8, -128 fits and 128 does not.
        const std::uint64_t limit = std::uint64_t{1} << (width - 1);
        return t.negative ? t.magnitude <= limit : t.magnitude < limit;
    }
    return t.negative ? t.magnitude == 0 : t.magnitude <= WidthMask(width);
}

// The truncated value in the type's bits; the caller knows that it fits, or wants it wrapped.
std::uint64_t Wrapped(IntType type, const Truncated &t) noexcept {
    // The negation is done on unsigned numbers, where wrapping is defined: -3 to i8 is 0 - 3,
    // whose low eight bits are 0xFD.
    return (t.negative ? 0 - t.low64 : t.low64) & WidthMask(IntWidth(type));
}

std::uint64_t MaxBits(IntType type) noexcept {
    return WidthMask(IntWidth(type) - (IsSigned(type) ? 1 : 0));
}
std::uint64_t MinBits(IntType type) noexcept {
    return IsSigned(type) ? std::uint64_t{1} << (IntWidth(type) - 1) : 0;
}

// In range: the value; out of it: the bound on the value's side; a not-a-number: nanBits.
std::uint64_t Saturated(IntType type, const Truncated &t, std::uint64_t nanBits) noexcept {
    // This test must come first. A not-a-number has big set, so it would otherwise fail Fits and
    // be given a bound chosen by its sign.
    if (t.nan)
        return nanBits;
    if (Fits(type, t))
        return Wrapped(type, t);
    // The infinities end here too, since they do not fit. For an unsigned type the lower bound is
    // zero, so -5 gives 0.
    return t.negative ? MinBits(type) : MaxBits(type);
}

bool IsWide(IntType type) noexcept {
    return IntWidth(type) >= 32;
}

// Takes the truncation already made, so that ConvertAll can do it once for the whole table. The
// sign, size and fraction in t are enough for every rule.
IntOutcome ToInteger(IntRule rule, IntType type, const Truncated &t) noexcept {
    const auto value = [](std::uint64_t bits) { return IntOutcome{IntResultKind::Value, bits}; };
    constexpr IntOutcome kAbsent{IntResultKind::Absent, 0};
    switch (rule) {
    case IntRule::c:
        return Fits(type, t) ? value(Wrapped(type, t)) : IntOutcome{IntResultKind::Undefined, 0};
    case IntRule::x86:
        // cvttsd2si's "integer indefinite" is the signed minimum; vcvttsd2usi's is all ones.
        if (!IsWide(type))
            return kAbsent;
        if (Fits(type, t))
            return value(Wrapped(type, t));
        return value(IsSigned(type) ? MinBits(type) : WidthMask(IntWidth(type)));
    case IntRule::arm64:
        return IsWide(type) ? value(Saturated(type, t, 0)) : kAbsent;
    case IntRule::riscv:
        // Differs from arm64 only for a not-a-number, which gives the type's maximum whatever its
        // sign.
        return IsWide(type) ? value(Saturated(type, t, MaxBits(type))) : kAbsent;
    case IntRule::wasm:
        if (!IsWide(type))
            return kAbsent;
        return Fits(type, t) ? value(Wrapped(type, t)) : IntOutcome{IntResultKind::Trap, 0};
    case IntRule::wasm_sat:
        return IsWide(type) ? value(Saturated(type, t, 0)) : kAbsent;
    case IntRule::java:
        // (short), (byte) and (char) narrow the (int) result.
        switch (type) {
        case IntType::i64:
        case IntType::i32:
            return value(Saturated(type, t, 0));
        case IntType::i16:
        case IntType::i8:
        case IntType::u16:
            // Saturation happens at 32 bits and the narrowing afterwards merely drops bits. So
            // 300.0 to i8 is 300 & 0xFF = 44, and 1e10 first becomes 0x7FFFFFFF and then 0xFF,
            // which is -1, not 127.
            return value(Saturated(IntType::i32, t, 0) & WidthMask(IntWidth(type)));
        case IntType::u8:
        case IntType::u32:
        case IntType::u64:
            return kAbsent;
        }
        return kAbsent;
    case IntRule::rust:
    case IntRule::dotnet:
        // Saturates at the type's own width, the 8-bit and 16-bit types included: 300.0 to i8
        // gives 127 here.
        return value(Saturated(type, t, 0));
    case IntRule::js:
        if (IntWidth(type) == 64)
            return kAbsent;
        // The value is taken modulo 2^width, whatever its size: 4294967301.0 to i32 gives 5. This
        // is the one rule that needs low64 for a value past 2^64.
        return value(t.nan || t.infinite ? 0 : Wrapped(type, t));
    }
    return kAbsent;
}

// Invalid replaces inexact: 300.5 to i8 raises invalid alone, while -0.5 to u8 fits as zero and
// raises inexact.
unsigned IntegerExceptions(IntType type, const Truncated &t) noexcept {
    if (!Fits(type, t))
        return kInvalid;
    return t.fraction ? unsigned{kInexact} : 0u;
}

// ---- Floating formats ----------------------------------------------------------------------

// A pattern of any format taken apart: a finite nonzero value is m x 2^e; a not-a-number's
// fraction sits at the top of payload.
struct Decoded {
    bool negative;
    FloatClass kind;
    std::uint64_t m;
    int e;
    // Aligned to bit 63 so that the quiet bit has the same place for every source format, and
    // narrowing keeps the leading bits by a plain right shift.
    std::uint64_t payload;
};

Decoded Decode(const FloatLayout &layout, std::uint64_t bits) noexcept {
    Decoded d{};
    d.negative = (bits & layout.SignMask()) != 0;
    const std::uint64_t magnitude = bits & layout.MagnitudeMask();
    const auto exponent = static_cast<int>(magnitude >> layout.fractionBits);
    const std::uint64_t fraction = magnitude & layout.FractionMask();
    const int bias = layout.Bias();
    if (magnitude == 0) {
        d.kind = FloatClass::Zero;
    } else if (layout.infinities && exponent == static_cast<int>(layout.ExponentMax())) {
        d.kind = fraction == 0 ? FloatClass::Infinity : FloatClass::Nan;
        d.payload = fraction << (64 - layout.fractionBits);
    } else if (!layout.infinities && magnitude == layout.MagnitudeMask()) {
        // Without infinities only the all-ones magnitude is a not-a-number; the other patterns
        // with the top exponent fall through and decode as normal values.
        d.kind = FloatClass::Nan;
        d.payload = kBinary64Sign; // quiet, no payload
    } else if (exponent == 0) {
        d.kind = FloatClass::Subnormal;
        d.m = fraction;
        // The scale of exponent field 1, without the implicit bit. For binary64 this is 1 - 1023 -
        // 52 = -1074.
        d.e = 1 - bias - layout.fractionBits;
    } else {
        d.kind = FloatClass::Normal;
        d.m = fraction | (std::uint64_t{1} << layout.fractionBits);
        d.e = exponent - bias - layout.fractionBits;
    }
    return d;
}

struct RoundedInteger {
    std::uint64_t value;
    bool inexact;
};

// m x 2^-shift rounded to an integer in the mode, for a value of that sign. With shift <= 0 the
// caller knows that m << -shift fits.
RoundedInteger RoundShifted(std::uint64_t m, int shift, bool negative, Rounding rounding) noexcept {
    // Nothing is dropped, so the result is exact in every mode.
    if (shift <= 0)
        return {m << -shift, false};
    std::uint64_t kept = 0;
    bool half = false, sticky = false; // the first bit dropped, and any below it
    if (shift < 64) {
        // Examples with shift 2 and Nearest: 1011 (2.75) keeps 2 with half and sticky set and goes
        // to 3; 1010 (2.5) is a tie on an even 2 and stays; 1110 (3.5) is a tie on an odd 3 and
        // goes to 4.
        kept = m >> shift;
        half = ((m >> (shift - 1)) & 1) != 0;
        sticky = (m & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    } else if (shift == 64) {
        half = (m >> 63) != 0;
        sticky = (m << 1) != 0;
    } else {
        // With a shift above 64, m is less than half a unit, so the half bit stays clear and only
        // a directed mode can round up to 1.
        sticky = m != 0;
    }
    const bool inexact = half || sticky;
    bool up = false;
    switch (rounding) {
    case Rounding::Nearest:
        up = half && (sticky || (kept & 1) != 0);
        break;
    case Rounding::Down:
        // m is a magnitude, so rounding toward minus infinity enlarges it only when the value is
        // negative; Up is the mirror image.
        up = inexact && negative;
        break;
    case Rounding::Up:
        up = inexact && !negative;
        break;
    case Rounding::Zero:
        break;
    }
    // The increment can carry into a new top bit. RoundToFormat deals with that, not this
    // function.
    return {kept + (up ? 1 : 0), inexact};
}

// The nonzero finite value (-1)^negative x m x 2^e rounded to the format, IEEE 754's way.
FloatOutcome RoundToFormat(const FloatLayout &layout, bool negative, std::uint64_t m, int e,
                           Rounding rounding) noexcept {
    // Counts the implicit bit: 11 for f16, whose fraction has 10.
    const int precision = layout.fractionBits + 1;
    const int emin = 1 - layout.Bias();
    // Step 1: the value lies in [2^top, 2^(top+1)); below 2^emin the step stays that of emin.
    const int top = std::bit_width(m) - 1 + e;
    // The exponent of the result's last place. For f16 emin is -14: 1.0 has step 2^-10, and values
    // below 2^-14 share the step 2^-24. For a value at or above 2^emin, quantum - e is the bit
    // width of m less the precision, so a left shift in RoundShifted gives at most precision bits.
    int quantum = std::max(top, emin) - (precision - 1);
    const RoundedInteger rounded = RoundShifted(m, quantum - e, negative, rounding);

    // Step 2: a carry to 2^precision moves to the next binade.
    std::uint64_t significand = rounded.value;
    // After a carry the significand is exactly 2^precision, so the bit shifted out is zero and
    // nothing more is lost.
    if ((significand >> precision) != 0) {
        significand >>= 1;
        ++quantum;
    }
    std::uint64_t magnitude = significand; // a subnormal or zero as it stands
    // The implicit bit marks a normal result. A subnormal that rounded up to 2^(precision-1)
    // passes this test too and gets biased exponent 1, the smallest normal value.
    if ((significand >> (precision - 1)) != 0) {
        const auto biased = static_cast<std::uint64_t>(quantum + precision - 1 + layout.Bias());
        magnitude = biased << layout.fractionBits | (significand & layout.FractionMask());
    }
    const std::uint64_t sign = negative ? layout.SignMask() : 0;
    unsigned exceptions = rounded.inexact ? unsigned{kInexact} : 0u;

    // Step 3: past the largest finite value, the infinity (or e4m3's not-a-number) in the
    // direction of the mode, else the largest finite value.
    const std::uint64_t largest = layout.OverflowMagnitude() - 1;
    // Magnitudes order as integers, and biased is not clipped to its field, so one comparison
    // catches values however large. For f16 and Nearest, 65520 is 2047.5 steps of 32; the tie goes
    // to 2048, the carry makes the magnitude 0x7C00, and that exceeds 0x7BFF. Under Zero it stays
    // at 2047 steps, which is 65504, and does not overflow.
    if (magnitude > largest) {
        const bool away =
            rounding == Rounding::Nearest || rounding == (negative ? Rounding::Down : Rounding::Up);
        return {sign | (away ? layout.OverflowMagnitude() : largest), kOverflow | kInexact};
    }

    // Step 4: tininess after rounding: the value rounded with no lower limit on the exponent
    // is below 2^emin. Just below 2^emin, only a carry into 2^emin makes it not tiny.
    if (rounded.inexact && top < emin) {
        // An exact subnormal raises nothing. Further down than the binade just below 2^emin, even
        // a carry cannot reach 2^emin.
        bool tiny = true;
        if (top == emin - 1) {
            const int unbounded = top - (precision - 1);
            // Rounds again with the finer step of the value's own binade. For f16 and Nearest,
            // 2047.75 x 2^-25 rounds here to 2048, so it is not tiny; 2047.25 x 2^-25 rounds to
            // 2047 and raises underflow, although the delivered result is the smallest normal
            // value in both cases.
            tiny = (RoundShifted(m, unbounded - e, negative, rounding).value >> precision) == 0;
        }
        if (tiny)
            exceptions |= kUnderflow;
    }
    return {sign | magnitude, exceptions};
}

FloatOutcome NarrowDecoded(const FloatLayout &layout, const Decoded &d,
                           Rounding rounding) noexcept {
    const std::uint64_t sign = d.negative ? layout.SignMask() : 0;
    switch (d.kind) {
    case FloatClass::Zero:
        return {sign, 0};
    case FloatClass::Infinity:
        // An infinite source is not an overflow, so no exception is raised, even where the format
        // has only a not-a-number to put there.
        return {sign | layout.OverflowMagnitude(), 0};
    case FloatClass::Nan: {
        // The top of the payload, made quiet; the quiet bit is the payload's top bit.
        const unsigned invalid = (d.payload & kBinary64Sign) == 0 ? unsigned{kInvalid} : 0u;
        // Such a format has a single not-a-number magnitude: the sign survives and the payload
        // does not.
        if (!layout.infinities)
            return {sign | layout.MagnitudeMask(), invalid};
        const std::uint64_t fraction = d.payload >> (64 - layout.fractionBits);
        // The kept fraction can be zero when only low payload bits were set; the quiet bit then
        // keeps the result from reading as an infinity.
        return {sign | layout.QuietNan() | fraction, invalid};
    }
    case FloatClass::Subnormal:
    case FloatClass::Normal:
        break;
    }
    return RoundToFormat(layout, d.negative, d.m, d.e, rounding);
}

} // namespace

std::string_view IntTypeName(IntType type) noexcept {
    return kIntTypeNames[static_cast<std::size_t>(type)];
}
std::optional<IntType> IntTypeNamed(std::string_view name) noexcept {
    const auto index = IndexOf(kIntTypeNames, name);
    return index ? std::optional(static_cast<IntType>(*index)) : std::nullopt;
}
std::string_view IntRuleName(IntRule rule) noexcept {
    return kIntRuleNames[static_cast<std::size_t>(rule)];
}
std::optional<IntRule> IntRuleNamed(std::string_view name) noexcept {
    const auto index = IndexOf(kIntRuleNames, name);
    return index ? std::optional(static_cast<IntRule>(*index)) : std::nullopt;
}
std::string_view NarrowingName(Narrowing narrowing) noexcept {
    return kNarrowingNames[static_cast<std::size_t>(narrowing)];
}
std::optional<Narrowing> NarrowingNamed(std::string_view name) noexcept {
    const auto index = IndexOf(kNarrowingNames, name);
    return index ? std::optional(static_cast<Narrowing>(*index)) : std::nullopt;
}

FloatFormat NarrowedFormat(Narrowing narrowing) noexcept {
    switch (narrowing) {
    case Narrowing::f32:
        return FloatFormat::f32;
    case Narrowing::f16:
    case Narrowing::f16_via_f32:
        return FloatFormat::f16;
    case Narrowing::bf16:
    case Narrowing::bf16_via_f32:
        return FloatFormat::bf16;
    case Narrowing::e5m2:
    case Narrowing::e5m2_sat:
        return FloatFormat::e5m2;
    case Narrowing::e4m3:
    case Narrowing::e4m3_sat:
        // Both e4m3 variants leave the switch for the final return, which gives the function a
        // result on every path.
        break;
    }
    return FloatFormat::e4m3;
}

IntOutcome ToInteger(IntRule rule, IntType type, std::uint64_t pattern) noexcept {
    return ToInteger(rule, type, Truncate(pattern));
}

unsigned IntegerExceptions(IntType type, std::uint64_t pattern) noexcept {
    return IntegerExceptions(type, Truncate(pattern));
}

FloatOutcome Narrow(Narrowing narrowing, Rounding rounding, std::uint64_t pattern) noexcept {
    const FloatLayout layout = LayoutOf(NarrowedFormat(narrowing));
    const Decoded source = Decode(LayoutOf(FloatFormat::f64), pattern);
    switch (narrowing) {
    case Narrowing::f16_via_f32:
    case Narrowing::bf16_via_f32: {
        const FloatLayout binary32 = LayoutOf(FloatFormat::f32);
        const FloatOutcome first = NarrowDecoded(binary32, source, rounding);
        // The second rounding sees only what the first one left. For f16 and Nearest, 1 + 2^-11 +
        // 2^-40 narrows directly to 1 + 2^-10, but binary32 drops the 2^-40, and the remaining tie
        // goes to the even 1.
        const FloatOutcome second = NarrowDecoded(layout, Decode(binary32, first.bits), rounding);
        // The first step's exceptions must be merged in: it may already have quieted a signalling
        // not-a-number or overflowed to an infinity, and the second step raises nothing for
        // either.
        return {second.bits, first.exceptions | second.exceptions};
    }
    case Narrowing::e5m2_sat:
    case Narrowing::e4m3_sat: {
        FloatOutcome outcome = NarrowDecoded(layout, source, rounding);
        const std::uint64_t magnitude = outcome.bits & layout.MagnitudeMask();
        // Catches infinite sources as well as overflows. The source's kind has to be tested
        // because e4m3's overflow pattern is also its not-a-number. One below that magnitude is
        // the largest finite value; the exceptions stay as raised.
        if (source.kind != FloatClass::Nan && magnitude == layout.OverflowMagnitude())
            outcome.bits = (outcome.bits & layout.SignMask()) | (magnitude - 1);
        return outcome;
    }
    case Narrowing::f32:
    case Narrowing::f16:
    case Narrowing::bf16:
    case Narrowing::e5m2:
    case Narrowing::e4m3:
        break;
    }
    return NarrowDecoded(layout, source, rounding);
}

FloatOutcome FromInteger(std::uint64_t pattern, bool isUnsigned, FloatFormat format,
                         Rounding rounding) noexcept {
    const FloatLayout layout =
        LayoutOf(format == FloatFormat::f64 ? FloatFormat::f64 : FloatFormat::f32);
    const bool negative = !isUnsigned && (pattern & kBinary64Sign) != 0;
    // Unsigned negation also handles the int64 minimum, whose magnitude 2^63 has no positive
    // int64.
    const std::uint64_t magnitude = negative ? 0 - pattern : pattern;
    // RoundToFormat requires a nonzero value, as it places the result by the top bit of m. Integer
    // zero becomes positive zero.
    if (magnitude == 0)
        return {0, 0};
    // The integer is its own m with e = 0. For uint64 2^64 - 1 to binary64 under Nearest, the step
    // is 2^11, the significand rounds up to 2^53, and the carry gives 2^64 with inexact.
    return RoundToFormat(layout, negative, magnitude, 0, rounding);
}

// The loop counters are cast to enumerators and used as indices, so the result's rows and columns
// follow the enums' declaration order, as the name tables do.
Conversions ConvertAll(std::uint64_t pattern) noexcept {
    Conversions all{};
    const Truncated truncated = Truncate(pattern);
    for (int type = 0; type < kIntTypeCount; ++type) {
        const auto t = static_cast<IntType>(type);
        for (int rule = 0; rule < kIntRuleCount; ++rule)
            all.toInteger[rule][type] = ToInteger(static_cast<IntRule>(rule), t, truncated);
        all.integerExceptions[type] = IntegerExceptions(t, truncated);
    }
    for (int narrowing = 0; narrowing < kNarrowingCount; ++narrowing)
        for (int mode = 0; mode < kRoundingCount; ++mode)
            all.toFloat[narrowing][mode] =
                Narrow(static_cast<Narrowing>(narrowing), static_cast<Rounding>(mode), pattern);
    for (int sign = 0; sign < 2; ++sign)
        for (int format = 0; format < 2; ++format)
            for (int mode = 0; mode < kRoundingCount; ++mode)
                all.fromInteger[sign][format][mode] = FromInteger(
                    pattern, sign == 1, format == 0 ? FloatFormat::f64 : FloatFormat::f32,
                    static_cast<Rounding>(mode));
    return all;
}

} // namespace machine
