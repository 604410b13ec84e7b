/*
 * Turns one 64-bit pattern into the French texts of a conversion table, as short cells and as long
 * tooltips. Each cell or tip is worked out afresh from its arguments: machine computes the
 * outcome, numtext formats its bits, and no state is kept between calls. The helpers in the
 * unnamed namespace choose the wording by rule, type, narrowing or mode, and the functions after
 * them join it with the result, the exact value and the exceptions. Enumerators serve directly as
 * array indices, so the label tables depend on the order of the enums. A cell and its tip ask
 * machine the same question, which keeps them in agreement.
 */
#include "conversions_tab.h"

#include "float_tab.h"
#include "lanes.h"
#include "tips.h"

#include "numtext/int_text.h"
#include "numtext/readings.h"

#include <array>
#include <bit>

namespace views {
namespace {

using machine::IntResultKind;
using machine::IntRule;
using machine::IntType;
using machine::Narrowing;
using numtext::FloatFormat;

// Indexed by the numeric value of IntRule, so the entries must stand in enumerator order. to_array
// takes its size from the list, which lets the assertion catch a missing or extra entry; a swap of
// two entries still compiles.
constexpr auto kRuleLabels =
    std::to_array<std::string_view>({"C/C++", "x86-64", "AArch64", "RISC-V", "WebAssembly",
                                     "WebAssembly saturé", "Java", "Rust", ".NET", "JavaScript"});
static_assert(kRuleLabels.size() == static_cast<std::size_t>(machine::kIntRuleCount),
              "one entry per enumerator");
// Also in enumerator order. NarrowingRule reads the f16, bf16 and e5m2 entries as format names, so
// editing those changes tooltip sentences too.
constexpr auto kNarrowingLabels =
    std::to_array<std::string_view>({"f32", "f16", "bf16", "e5m2", "e4m3", "e5m2 saturé",
                                     "e4m3 saturé", "f16 via f32", "bf16 via f32"});
static_assert(kNarrowingLabels.size() == static_cast<std::size_t>(machine::kNarrowingCount),
              "one entry per enumerator");

// Writes all 16 digits, then keeps the last width / 4. The width must be a multiple of 4 and at
// most 64; beyond 64 the subtraction wraps and substr throws. Bits above the width are dropped
// silently.
std::string Hex(std::uint64_t bits, int width) {
    std::string hex(16, '0');
    numtext::HexDigits16(bits, hex.data());
    // With width 16 the cut starts at index 12 and leaves four digits, leading zeros included: 1
    // becomes "$0001".
    return "$" + hex.substr(16 - static_cast<std::size_t>(width / 4));
}

// The lane type of a format narrower than binary64; views/lanes.h checks that each has one.
LaneType LaneOf(FloatFormat format) {
    for (const views::LaneTypeRow &row : views::kLaneTypeRows)
        if (row.format == format)
            return row.type;
    // Reached when no row matches. FloatText takes binary64 out before calling, so this is not its
    // normal path.
    return LaneType::f32;
}

// A floating result as the Formats tab writes a lane of its format; binary64 by its shortest
// text.
std::string FloatText(FloatFormat format, std::uint64_t bits) {
    // binary64 has to leave first, because LaneOf has answers only for the narrower formats.
    if (format == FloatFormat::f64)
        return numtext::ShortestText(bits);
    return LaneText(bits, LaneOf(format), 0);
}

// The bits arrive zero-extended, so a signed type needs SignedValue to recover its sign: 0xFF is
// −1 as i8 but 255 as u8.
std::string IntegerText(IntType type, std::uint64_t bits) {
    if (machine::IsSigned(type))
        return numtext::Int64Text(machine::SignedValue(type, bits));
    return numtext::UnsignedText(bits);
}

// Copies the view into a string so that callers can join it to literals with +.
std::string TypeName(IntType type) {
    return std::string(machine::IntTypeName(type));
}

// The instruction or the language's rule, for the row and the type.
std::string RuleText(IntRule rule, IntType type) {
    const int width = machine::IntWidth(type);
    // wide separates the 32 and 64-bit types from the 8 and 16-bit ones, for which the processor
    // and WebAssembly rules return a sentence saying there is no conversion. The language rules do
    // not test it.
    const bool isSigned = machine::IsSigned(type), wide = width >= 32;
    const std::string w = std::to_string(width);
    switch (rule) {
    case IntRule::c:
        return "C et C++ : la valeur tronquée si elle tient dans " + TypeName(type) +
               ", sinon un comportement indéfini (NaN et infinis compris). Sous l'annexe F de C "
               "(que gcc déclare sur x86-64), la valeur n'est pas spécifiée et invalide est "
               "levée.";
    case IntRule::x86:
        if (!wide)
            return "x86-64 n'a pas d'instruction vers un entier de " + w + " bits.";
        if (isSigned)
            return "cvttsd2si (SSE2), " + w +
                   " bits : tronque vers zéro ; NaN ou hors du type : la valeur entière "
                   "indéfinie, le minimum du type.";
        // The range test applies to the truncated value: −0.5 truncates to 0 and fits an unsigned
        // type, while −1 does not. Hence the bound given in the text.
        return "vcvttsd2usi (AVX-512F), " + w +
               " bits : tronque vers zéro ; NaN ou hors du type (de −1 vers le bas compris) : "
               "tous les bits à 1.";
    case IntRule::arm64:
        if (!wide)
            return "AArch64 n'a pas de conversion vers un entier de " + w + " bits.";
        return std::string(isSigned ? "FCVTZS" : "FCVTZU") + " (" + (width == 64 ? "X" : "W") +
               ") : tronque vers zéro et sature aux bornes du type ; NaN donne 0.";
    case IntRule::riscv:
        if (!wide)
            return "RISC-V n'a pas de conversion vers un entier de " + w + " bits.";
        // The mnemonic is assembled from width and sign: u32 gives FCVT.WU.D and i64 gives
        // FCVT.L.D.
        return std::string("FCVT.") + (width == 64 ? "L" : "W") + (isSigned ? "" : "U") +
               ".D, arrondi RTZ : sature aux bornes du type ; NaN donne le maximum du type.";
    case IntRule::wasm:
        if (!wide)
            return "WebAssembly n'a pas de conversion vers un entier de " + w + " bits.";
        // WebAssembly integer types carry no sign, so the sign goes in the suffix: both i32 and
        // u32 start with "i32", and end in _s and _u.
        return "i" + w + ".trunc_f64_" + (isSigned ? "s" : "u") +
               " : la valeur tronquée si elle tient dans le type, sinon un piège (NaN et "
               "infinis compris).";
    case IntRule::wasm_sat:
        if (!wide)
            return "WebAssembly n'a pas de conversion vers un entier de " + w + " bits.";
        return "i" + w + ".trunc_sat_f64_" + (isSigned ? "s" : "u") +
               " : sature aux bornes du type ; NaN donne 0.";
    case IntRule::java:
        switch (type) {
        case IntType::i64:
            return "(long) : sature aux bornes de long ; NaN donne 0.";
        case IntType::i32:
            return "(int) : sature aux bornes de int ; NaN donne 0.";
        // The narrow types go through int first, so they wrap where int saturates. 70000.5 becomes
        // 70000, whose low 16 bits are 4464; 1e10 saturates to 0x7FFFFFFF, whose low 16 bits read
        // as −1.
        case IntType::i16:
            return "(short) : les 16 bits de poids faible du résultat de (int), qui sature.";
        case IntType::i8:
            return "(byte) : les 8 bits de poids faible du résultat de (int), qui sature.";
        case IntType::u16:
            return "(char) : les 16 bits de poids faible du résultat de (int), qui sature.";
        case IntType::u8:
        case IntType::u32:
        case IntType::u64:
            return "Java n'a pas de type " + TypeName(type) + ".";
        }
        // Only a value outside the enumerators listed above gets here; it ends at the empty
        // return.
        break;
    case IntRule::rust:
        return "as " + TypeName(type) + " : sature aux bornes du type ; NaN donne 0.";
    case IntRule::dotnet:
        return "Conversion explicite, .NET 11 et suivants (CoreCLR, Native AOT) : sature aux "
               "bornes du type ; NaN donne 0. .NET 9 et 10 ne le font que vers les types de 32 "
               "et 64 bits, et Mono pas vers les petits types.";
    case IntRule::js: {
        if (width == 64)
            return "JavaScript n'a pas de conversion d'un Number vers un entier de 64 bits.";
        const std::string name = std::string("To") + (isSigned ? "Int" : "Uint") + w;
        // For ToInt8, 200 stays 200 modulo 256, reaches 2^7 and so becomes 200 − 256 = −56.
        // ToUint8 has no second step: 300 gives 44 and −1 gives 255.
        return name + " : NaN et infinis donnent 0, sinon la valeur tronquée modulo 2^" + w +
               (isSigned ? ", moins 2^" + w + " si elle atteint 2^" + std::to_string(width - 1)
                         : std::string()) +
               ".";
    }
    }
    return {};
}

// For the tips that read the pattern as binary64. FromIntegerTip writes its own line, since there
// the exact value is an integer.
std::string ExactLine(std::uint64_t pattern) {
    return "Valeur exacte : " + WrappedExact(numtext::ExactText(pattern));
}

bool IsNan(std::uint64_t pattern) {
    // The mask clears the sign, so NaNs of both signs pass. What remains is compared with the
    // pattern of infinity: equal is infinity, and anything greater has a full exponent and a
    // nonzero fraction, which is a NaN.
    return (pattern & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000;
}

// ", exactement 0.100000001490116119384765625" for a finite result.
std::string ExactResult(FloatFormat format, std::uint64_t bits) {
    // Widening first lets one finiteness test and one ExactText call serve every format.
    const std::uint64_t widened = numtext::WidenedToBinary64(format, bits);
    // A full exponent means infinity or NaN, which have no decimal expansion; the empty text makes
    // the caller's line end after the hex digits.
    if ((widened & 0x7FF0000000000000) == 0x7FF0000000000000)
        return {};
    return ", exactement " + WrappedExact(numtext::ExactText(widened));
}

// "au plus près (pair)", "vers −∞", ...
std::string ModeText(machine::Rounding rounding) {
    std::string mode(kRoundingChoices[static_cast<std::size_t>(rounding)]);
    // ASCII arithmetic on the first byte alone: 'V' is 21 past 'A' and becomes 'v'. Each choice
    // must therefore be nonempty and start with an unaccented capital.
    mode[0] = static_cast<char>(mode[0] - 'A' + 'a');
    return mode;
}

// Each case supplies a clause without its final full stop, because the return appends the mode and
// the tininess note to all of them.
std::string NarrowingRule(Narrowing narrowing, machine::Rounding rounding) {
    std::string rule;
    switch (narrowing) {
    case Narrowing::f32:
        rule = "cvtsd2ss : arrondi IEEE 754 vers binary32";
        break;
    case Narrowing::f16:
    case Narrowing::bf16:
    case Narrowing::e5m2:
        rule = "Arrondi IEEE 754 vers " +
               std::string(kNarrowingLabels[static_cast<std::size_t>(narrowing)]);
        break;
    case Narrowing::e4m3:
        // The top exponent of e4m3 still holds numbers, and only its all-ones fraction is a NaN,
        // so the largest number is 1.75 × 2^8 = 448.
        rule = "Arrondi IEEE 754 vers e4m3, dont le plus grand nombre est 448 et qui n'a pas "
               "d'infini : là où IEEE donnerait un infini, le NaN du signe";
        break;
    case Narrowing::e5m2_sat:
    case Narrowing::e4m3_sat:
        // Keeps the first four characters of the name, the length of "e5m2" and "e4m3", so the
        // sentence shows the format alone. It relies on the name beginning with the format.
        rule = "Arrondi vers " + std::string(machine::NarrowingName(narrowing)).substr(0, 4) +
               ", saturé : un résultat infini (ou le NaN de dépassement de e4m3) devient le plus "
               "grand nombre fini du signe ; les exceptions restent celles sans saturation";
        break;
    case Narrowing::f16_via_f32:
    // Kept apart from the direct roundings because the results can differ. To nearest, 1 + 2^-11 +
    // 2^-30 becomes 1 + 2^-11 in binary32, a tie that binary16 then rounds to 1; rounded directly
    // it gives 1 + 2^-10.
    case Narrowing::bf16_via_f32:
        rule =
            "Deux arrondis dans le même mode : vers binary32 (cvtsd2ss), puis vers " +
            std::string(narrowing == Narrowing::f16_via_f32 ? "binary16 (vcvtps2ph)" : "bfloat16") +
            " ; les exceptions des deux étapes";
        break;
    }
    return rule + ", " + ModeText(rounding) + " (tininess après arrondi).";
}

} // namespace

// The view points into a static table and stays valid, but the index is unchecked: the rule must
// be a real enumerator.
std::string_view IntRuleLabel(IntRule rule) noexcept {
    return kRuleLabels[static_cast<std::size_t>(rule)];
}

std::string_view NarrowingLabel(Narrowing narrowing) noexcept {
    return kNarrowingLabels[static_cast<std::size_t>(narrowing)];
}

// Anything other than f64 is labelled f32, so callers must pass one of these two.
std::string FromIntegerLabel(bool isUnsigned, FloatFormat format) {
    return std::string(isUnsigned ? "uint64" : "int64") + " → " +
           (format == FloatFormat::f64 ? "f64" : "f32");
}

// Bit i selects entry i of the short names: bits 0 and 3 give those two entries in that order.
// Bits at or above the exception count are ignored.
std::string ExceptionsText(unsigned exceptions) {
    std::string text;
    for (int i = 0; i < machine::kFloatExceptionCount; ++i)
        if ((exceptions & (1u << i)) != 0) {
            if (!text.empty())
                text += ", ";
            text += kFloatExceptionShort[static_cast<std::size_t>(i)];
        }
    return text.empty() ? "aucune" : text;
}

ConversionCell IntegerCell(IntRule rule, IntType type, std::uint64_t pattern) {
    const machine::IntOutcome outcome = machine::ToInteger(rule, type, pattern);
    switch (outcome.kind) {
    case IntResultKind::Value:
        // The mark comes from the exceptions, which depend on the type and the pattern but not on
        // the rule. So 300 to i8 is marked even where a rule wraps it to 44 without losing a
        // fraction.
        return {IntegerText(type, outcome.bits), machine::IntegerExceptions(type, pattern) != 0,
                outcome.bits};
    case IntResultKind::Trap:
        // A trap leaves no result, so there are no bits to store; the undefined case is treated
        // alike.
        return {"piège", true, std::nullopt};
    case IntResultKind::Undefined:
        return {"indéfini", true, std::nullopt};
    case IntResultKind::Absent:
        break;
    }
    // A conversion that does not exist is not an inexact one, so the dash carries no mark.
    return {"—", false, std::nullopt};
}

// A list of exceptions is not a value: it is never marked and has nothing to store.
ConversionCell IntegerExceptionsCell(IntType type, std::uint64_t pattern) {
    return {ExceptionsText(machine::IntegerExceptions(type, pattern)), false, std::nullopt};
}

// The result is widened back and compared bit for bit with the pattern. An infinity saturated to
// 57344 in e5m2 is caught this way. NaN inputs skip the comparison and are marked only when an
// exception is raised.
ConversionCell NarrowedCell(Narrowing narrowing, machine::Rounding rounding,
                            std::uint64_t pattern) {
    const FloatFormat format = machine::NarrowedFormat(narrowing);
    const machine::FloatOutcome outcome = machine::Narrow(narrowing, rounding, pattern);
    // Not exact: an exception, or a value that changed without one (an infinity saturated, or
    // e4m3's not-a-number in its place).
    const bool changed =
        !IsNan(pattern) && numtext::WidenedToBinary64(format, outcome.bits) != pattern;
    return {FloatText(format, outcome.bits), outcome.exceptions != 0 || changed, outcome.bits};
}

ConversionCell FromIntegerCell(bool isUnsigned, FloatFormat format, machine::Rounding rounding,
                               std::uint64_t pattern) {
    const machine::FloatOutcome outcome =
        machine::FromInteger(pattern, isUnsigned, format, rounding);
    // Exceptions alone suffice here, since an integer is finite and nothing saturates. 2^53 + 1 to
    // f64 has to round, so it is inexact and marked.
    return {FloatText(format, outcome.bits), outcome.exceptions != 0, outcome.bits};
}

std::string IntegerTip(IntRule rule, IntType type, std::uint64_t pattern) {
    const ConversionCell cell = IntegerCell(rule, type, pattern);
    std::string tip = std::string(IntRuleLabel(rule)) + ", vers " + TypeName(type) + " : " +
                      RuleText(rule, type) + "\n" + ExactLine(pattern);
    // Hex digits appear only when there are bits; a trap, an undefined result or a dash shows its
    // text alone. The exceptions that follow are printed in either case.
    if (cell.stored)
        tip +=
            "\nRésultat : " + cell.text + " (" + Hex(*cell.stored, machine::IntWidth(type)) + ")";
    else
        tip += "\nRésultat : " + cell.text;
    return tip + "\nExceptions IEEE de la conversion : " +
           ExceptionsText(machine::IntegerExceptions(type, pattern));
}

std::string IntegerExceptionsTip(IntType type, std::uint64_t pattern) {
    return "Les exceptions IEEE de la conversion vers " + TypeName(type) +
           ", les mêmes sur x86-64, AArch64 et RISC-V : invalide pour un NaN, un infini ou une "
           "valeur tronquée hors du type ; sinon inexact si une fraction est perdue.\n" +
           ExactLine(pattern) +
           "\nExceptions : " + ExceptionsText(machine::IntegerExceptions(type, pattern));
}

std::string NarrowedTip(Narrowing narrowing, machine::Rounding rounding, std::uint64_t pattern) {
    const FloatFormat format = machine::NarrowedFormat(narrowing);
    const machine::FloatOutcome outcome = machine::Narrow(narrowing, rounding, pattern);
    // The width comes from the format's layout, so an 8-bit format shows two hex digits and f32
    // shows eight.
    const int width = numtext::LayoutOf(format).Width();
    std::string tip = NarrowingRule(narrowing, rounding) + "\n" + ExactLine(pattern) +
                      "\nRésultat : " + FloatText(format, outcome.bits) + " (" +
                      Hex(outcome.bits, width) + ")" + ExactResult(format, outcome.bits);
    return tip + "\nExceptions : " + ExceptionsText(outcome.exceptions);
}

std::string FromIntegerTip(bool isUnsigned, FloatFormat format, machine::Rounding rounding,
                           std::uint64_t pattern) {
    const bool binary64 = format == FloatFormat::f64;
    const machine::FloatOutcome outcome =
        machine::FromInteger(pattern, isUnsigned, format, rounding);
    // The last letter names the destination: signed to f64 gives "cvtsi2sd (SSE2)", unsigned to
    // f32 gives "vcvtusi2ss (AVX-512F)".
    const std::string instruction = std::string(isUnsigned ? "vcvtusi2s" : "cvtsi2s") +
                                    (binary64 ? "d" : "s") +
                                    (isUnsigned ? " (AVX-512F)" : " (SSE2)");
    // The same bits read two ways: all ones is 18446744073709551615 unsigned and −1 signed.
    const std::string value = isUnsigned ? numtext::UnsignedText(pattern)
                                         : numtext::Int64Text(std::bit_cast<std::int64_t>(pattern));
    std::string tip = instruction + " : le motif lu en " + (isUnsigned ? "uint64" : "int64") +
                      ", arrondi " + ModeText(rounding) + ".\nValeur exacte : " + value +
                      "\nRésultat : " + FloatText(format, outcome.bits) + " (" +
                      Hex(outcome.bits, binary64 ? 64 : 32) + ")" +
                      ExactResult(format, outcome.bits);
    return tip + "\nExceptions : " + ExceptionsText(outcome.exceptions);
}

} // namespace views
