#pragma once

#include "machine/conversions.h"
#include "numtext/float_formats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The texts of the laboratory's Conversions tab, and its labels that quadra-cli --convert
// writes in its text block: the pattern's binary64 to each integer type by each processor and
// language, narrowed to each floating format in each rounding mode, and the pattern as a 64-bit
// integer to binary64 and binary32.
namespace views {

inline constexpr std::string_view kToIntegerTitle =
    "Le double du motif vers chaque type entier (tronqué vers zéro)";
inline constexpr std::string_view kToFloatTitle =
    "Le double du motif arrondi vers chaque format, dans chaque mode";
inline constexpr std::string_view kFromIntegerTitle =
    "Le motif en entier de 64 bits vers double et float, dans chaque mode";
// After a result that is not the exact value, and the legend that says so.
inline constexpr std::string_view kNotExactMark = " *";
inline constexpr std::string_view kNotExactLegend =
    "* : pas la valeur exacte (arrondie, saturée, repliée, piège ou indéfinie). "
    "Double-clic sur une case : son résultat, tel qu'en mémoire, devient le motif.";
inline constexpr std::string_view kExceptionsRowLabel = "Exceptions";

// "C/C++", "x86-64", "AArch64", "RISC-V", "WebAssembly", "WebAssembly saturé", "Java", "Rust",
// ".NET", "JavaScript".
std::string_view IntRuleLabel(machine::IntRule rule) noexcept;
// "f32" .. "e4m3", "e5m2 saturé", "e4m3 saturé", "f16 via f32", "bf16 via f32".
std::string_view NarrowingLabel(machine::Narrowing narrowing) noexcept;
// "int64 → f64", "int64 → f32", "uint64 → f64", "uint64 → f32".
std::string FromIntegerLabel(bool isUnsigned, numtext::FloatFormat format);
// The exceptions' short French names, separated by ", ", or "aucune".
std::string ExceptionsText(unsigned exceptions);

// One cell: its result, whether that is not the exact value, and the result as it would be
// stored in memory (in the low bits, the rest zero) when there is one.
struct ConversionCell {
    std::string text; // the value, "piège", "indéfini" or "—"
    bool notExact = false;
    std::optional<std::uint64_t> stored;
};

ConversionCell IntegerCell(machine::IntRule rule, machine::IntType type, std::uint64_t pattern);
ConversionCell IntegerExceptionsCell(machine::IntType type, std::uint64_t pattern);
ConversionCell NarrowedCell(machine::Narrowing narrowing, machine::Rounding rounding,
                            std::uint64_t pattern);
ConversionCell FromIntegerCell(bool isUnsigned, numtext::FloatFormat format,
                               machine::Rounding rounding, std::uint64_t pattern);

// The tooltips: the rule or instruction that made the result, the exact value, the result's
// bits and the exceptions.
std::string IntegerTip(machine::IntRule rule, machine::IntType type, std::uint64_t pattern);
std::string IntegerExceptionsTip(machine::IntType type, std::uint64_t pattern);
std::string NarrowedTip(machine::Narrowing narrowing, machine::Rounding rounding,
                        std::uint64_t pattern);
std::string FromIntegerTip(bool isUnsigned, numtext::FloatFormat format, machine::Rounding rounding,
                           std::uint64_t pattern);

} // namespace views
