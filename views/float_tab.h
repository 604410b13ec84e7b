#pragma once

#include "machine/float_ops.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The texts of the laboratory's floating-point tab: the operands, one row per operation under
// the rounding mode chosen, and A compared with B.
namespace views {

inline constexpr std::string_view kFloatALabel = "A (motif) :";
inline constexpr std::string_view kFloatBLabel = "B :";
inline constexpr std::string_view kFloatCLabel = "C :";
inline constexpr std::string_view kFloatRoundingLabel = "Arrondi :";
inline constexpr std::string_view kFloatOperandTip =
    "Un nombre réel, lu comme par l'entrée Double, ou « $ » suivi du motif en hexadécimal. "
    "Valider avec Entrée.";
inline constexpr std::string_view kFloatCompareTitle = "Comparaison de A et B";
inline constexpr std::string_view kFloatCopyExact = "Copier le résultat exact (mathématique)";
inline constexpr std::string_view kFloatKeepHint =
    "Entrée ou double-clic sur une opération : garder son résultat comme motif.";

// The rounding modes in machine::Rounding's order.
inline constexpr std::array<std::string_view, machine::kRoundingCount> kRoundingChoices = {
    "Au plus près (pair)", "Vers −∞", "Vers +∞", "Vers zéro"};

// An operand as the tab reads it: "$" and up to 16 hex digits for a pattern, any other text
// as the Double entry reads it. The pattern, or why the text is refused.
struct OperandReading {
    std::optional<std::uint64_t> pattern;
    std::string refusal;
};
OperandReading ReadOperand(std::string_view text);

// The operand as its entry shows it once read: the Double entry's text, "-0" for negative
// zero, or "$" and 16 hex digits for a pattern that text does not name (a not-a-number other
// than the entry's own).
std::string OperandText(std::uint64_t pattern);

// The shortest text that reads back to the pattern, and the pattern: "1.5 ($3FF8000000000000)",
// "-0 ($8000000000000000)".
std::string PatternLine(std::uint64_t pattern);

// The exceptions' short names, in the order of their bits.
inline constexpr std::array<std::string_view, machine::kFloatExceptionCount> kFloatExceptionShort =
    {"invalide", "div. par zéro", "dépassement", "soupassement", "inexact"};

// The columns of the operation table, one row per machine::FloatOp.
inline constexpr std::size_t kFloatColumns = 6;
inline constexpr std::array<std::string_view, kFloatColumns> kFloatHeaders = {
    "Opération",   "Résultat arrondi", "Hexadécimal", "Exceptions", "Résultat exact (mathématique)",
    "Erreur (ulp)"};
// The exact result is cut after this many characters, with "…".
inline constexpr std::size_t kFloatExactShown = 20;

struct FloatRow {
    std::array<std::string, kFloatColumns> cells;
    std::array<std::string, kFloatColumns> tips;
    std::string exact; // every digit, empty when there is none
};
// The history's origin of an operation's result kept as the pattern: "A + B, vers −∞".
std::string FloatKeptOrigin(machine::FloatOp op, machine::Rounding rounding);

FloatRow FloatRowTexts(machine::FloatOp op, machine::Rounding rounding, std::uint64_t a,
                       std::uint64_t b, std::uint64_t c);

// A compared with B: the order, the steps, and the two binary lines with the bits that differ.
struct ComparisonTexts {
    std::string order;         // "A < B", "A = B", "A > B", "A et B non ordonnés (NaN)"
    std::string steps;         // "Pas de A à B : 2" or why there are none
    std::string difference;    // "Premier bit différent : 63 (signe)" or "Motifs identiques"
    std::string xored;         // "A xor B : $8000000000000000"
    std::string aBits, bBits;  // 64 binary digits each, bit 63 first
    std::bitset<64> differing; // by bit number
};
ComparisonTexts CompareTexts(std::uint64_t a, std::uint64_t b);

} // namespace views
