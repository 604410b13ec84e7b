/*
 * Reads operands typed as numbers or as "$" and hex digits, and words what machine computes from
 * them: a row of cells and tooltips per operation, and the comparison of two values. Values travel
 * as 64-bit patterns rather than doubles, so a signed zero or a particular NaN stays distinct. The
 * tables are indexed by enumerator value or exception bit, which makes their order matter as much
 * as their length. No function keeps state between calls.
 */
#include "float_tab.h"

#include "tips.h"
#include "views.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"

#include <array>
#include <string_view>

namespace views {
namespace {

constexpr auto kOperationNames =
    std::to_array<std::string_view>({"A + B", "A − B", "A × B", "A ÷ B", "√A", "A × B + C"});
// to_array takes its size from the list, so a missing entry fails here; an array declared with the
// enumeration's count would fill the gap with an empty text. The order is not checked.
static_assert(kOperationNames.size() == static_cast<std::size_t>(machine::kFloatOpCount),
              "one entry per enumerator");
constexpr auto kOperationTips = std::to_array<std::string_view>(
    {"add : A + B arrondi une fois", "sub : A − B arrondi une fois", "mul : A × B arrondi une fois",
     "div : A ÷ B arrondi une fois", "sqrt : la racine carrée de A arrondie une fois",
     "fma : A × B + C calculé exactement, puis arrondi une seule fois"});
static_assert(kOperationTips.size() == static_cast<std::size_t>(machine::kFloatOpCount),
              "one entry per enumerator");
constexpr std::string_view kNanRule =
    "Un NaN parmi les opérandes donne le premier NaN dans l'ordre A, B, C, rendu silencieux ; "
    "un NaN signalant lève « invalide »";
// Entry i describes bit i of the outcome's exceptions, the numbering kFloatExceptionShort also
// follows: FloatRowTexts reads both tables with one index.
constexpr auto kExceptionTips = std::to_array<std::string_view>(
    {"invalide : l'opération n'a pas de résultat (0 × ∞, ∞ − ∞, 0 ÷ 0, racine d'un négatif) "
     "ou un opérande est un NaN signalant",
     "division par zéro : un nombre fini non nul divisé par zéro donne un infini exact",
     "dépassement : le résultat arrondi dépasse le plus grand nombre fini",
     "soupassement : le résultat, arrondi comme si l'exposant n'avait pas de borne, est "
     "sous le plus petit normal, et il est inexact",
     "inexact : le résultat arrondi n'est pas le résultat exact"});
static_assert(kExceptionTips.size() == static_cast<std::size_t>(machine::kFloatExceptionCount),
              "one entry per enumerator");

std::string CutExact(const std::string &exact) {
    if (exact.size() <= kFloatExactShown)
        return exact;
    return exact.substr(0, kFloatExactShown) + "…";
}

// Why a hex pattern after "$" is refused.
std::string HexRefusal(std::string_view digits) {
    if (digits.empty())
        return "Aucun chiffre après « $ »";
    if (digits.size() > 16)
        return "Plus de 16 chiffres hexadécimaux";
    for (const char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return "« " + std::string(1, c) + " » n'est pas un chiffre hexadécimal";
    }
    return {};
}

} // namespace

OperandReading ReadOperand(std::string_view text) {
    if (text.starts_with('$')) {
        const std::string refusal = HexRefusal(text.substr(1));
        if (!refusal.empty())
            return {std::nullopt, refusal};
        std::uint64_t pattern = 0;
        // HexRefusal has let through 1 to 16 hex digits, so no shift loses a leading digit, and a
        // character above '9' is a letter, brought to lower case by 0x20. For "$1F" the pattern is
        // 1, then 1 << 4 | 15 = 0x1F; a short pattern leaves the upper bits zero.
        for (const char c : text.substr(1))
            pattern = pattern << 4 |
                      static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        return {pattern, {}};
    }
    if (const auto bits = numtext::ReadReal(text, numtext::kWindowFormat))
        return {*bits, {}};
    // ReadReal has already refused the text; these tests only choose the message, the general one
    // last.
    if (text.empty())
        return {std::nullopt, "Texte vide"};
    if (text.find(' ') != std::string_view::npos)
        return {std::nullopt, "Une espace refuse le texte, comme dans l'entrée Double"};
    return {std::nullopt, "Ni un nombre réel que lit l'entrée Double, ni « $ » et un motif"};
}

std::string OperandText(std::uint64_t pattern) {
    // A NaN other than the default one is shown by its pattern, so that ReadOperand brings back
    // the same bits.
    if (numtext::Binary64::IsNan(pattern) && pattern != numtext::Binary64::kDefaultNan)
        return "$" + numtext::HexDigits16(pattern);
    // The sign bit alone is negative zero. The test is on bits because a floating-point == would
    // also match +0.
    if (pattern == numtext::Binary64::kSignMask)
        return "-0";
    return numtext::RealText(pattern, numtext::kWindowFormat);
}

std::string PatternLine(std::uint64_t pattern) {
    return numtext::ShortestText(pattern) + " ($" + numtext::HexDigits16(pattern) + ")";
}

std::string FloatKeptOrigin(machine::FloatOp op, machine::Rounding rounding) {
    std::string mode(kRoundingChoices[static_cast<std::size_t>(rounding)]);
    mode[0] = static_cast<char>(mode[0] | 0x20); // "Vers" -> "vers", "Au" -> "au"
    return std::string(kOperationNames[static_cast<std::size_t>(op)]) + ", " + mode;
}

FloatRow FloatRowTexts(machine::FloatOp op, machine::Rounding rounding, std::uint64_t a,
                       std::uint64_t b, std::uint64_t c) {
    const auto index = static_cast<std::size_t>(op);
    const machine::FloatOutcome outcome = machine::Operate(op, rounding, a, b, c);
    FloatRow row;
    row.cells[0] = kOperationNames[index];
    row.tips[0] = std::string(kOperationTips[index]) + "\n" + std::string(kNanRule);
    row.cells[1] = numtext::ShortestText(outcome.bits);
    row.tips[1] = "Texte le plus court qui se relit en ce résultat. Valeur du résultat "
                  "arrondi :\n" +
                  WrappedExact(numtext::ExactText(outcome.bits));
    row.cells[2] = "$" + numtext::HexDigits16(outcome.bits);
    row.tips[2] = numtext::HexFloatText(outcome.bits);
    // Bits 2 and 4 set, for example, give "dépassement, inexact": a separator goes only before a
    // text that is not the first, and the tooltip takes the same entries one per line.
    for (int i = 0; i < machine::kFloatExceptionCount; ++i) {
        if ((outcome.exceptions & (1u << i)) == 0)
            continue;
        const auto e = static_cast<std::size_t>(i);
        row.cells[3] += (row.cells[3].empty() ? "" : ", ") + std::string(kFloatExceptionShort[e]);
        row.tips[3] += (row.tips[3].empty() ? "" : "\n") + std::string(kExceptionTips[e]);
    }
    if (outcome.exceptions == 0) {
        row.cells[3] = "aucune";
        row.tips[3] = "Le résultat est exact et aucune exception n'est levée";
    }
    // The full digits go to row.exact and the tooltip, the cut ones to the cell; in the other
    // branch row.exact stays empty while the cell shows a dash.
    if (const auto exact = numtext::ExactResultText(op, a, b, c)) {
        row.exact = *exact;
        row.cells[4] = CutExact(*exact);
        row.tips[4] = "Résultat exact (mathématique), avant l'arrondi, " +
                      std::to_string(exact->size()) + " caractères :\n" + Wrapped(*exact);
    } else {
        row.cells[4] = "—";
        row.tips[4] = "Pas de développement décimal fini : opérande non fini, opération "
                      "invalide, ou quotient ou racine sans fin";
    }
    // Tested apart from the exact text, since an error can exist without one: 1 ÷ 3 has no finite
    // decimal expansion, yet its operands and result are finite.
    if (const auto error = numtext::UlpErrorText(op, a, b, c, outcome.bits)) {
        row.cells[5] = *error;
        row.tips[5] = "(résultat − exact) / ulp, à six chiffres significatifs ; l'ulp du "
                      "résultat vaut 2^(e − 52) dans la binade 2^e, 2^−1074 pour les "
                      "dénormalisés et zéro";
    } else {
        row.cells[5] = "—";
        row.tips[5] = "Pas d'erreur : un opérande ou le résultat n'est pas fini";
    }
    return row;
}

ComparisonTexts CompareTexts(std::uint64_t a, std::uint64_t b) {
    const machine::FloatComparison comparison = machine::CompareFloats(a, b);
    ComparisonTexts texts;
    switch (comparison.order) {
    case machine::FloatOrder::Less:
        texts.order = "A < B";
        break;
    case machine::FloatOrder::Equal:
        texts.order = "A = B";
        break;
    case machine::FloatOrder::Greater:
        texts.order = "A > B";
        break;
    case machine::FloatOrder::Unordered:
        texts.order = "A et B non ordonnés (un NaN)";
        break;
    }
    if (const auto steps = machine::StepsText(comparison))
        texts.steps = "Pas de A à B : " + *steps;
    else
        texts.steps = "Pas de A à B : aucun, un NaN n'a pas de place";
    texts.xored = "A xor B : $" + numtext::HexDigits16(comparison.xored);
    // A negative number means that no bit differs, so it is tested before a bit is named: 63 is
    // the sign, 62 to 52 the exponent, 51 to 0 the mantissa.
    if (comparison.firstDifference < 0) {
        texts.difference = "Motifs identiques";
    } else {
        const int bit = comparison.firstDifference;
        texts.difference = "Premier bit différent : " + std::to_string(bit) +
                           (bit == 63   ? " (signe)"
                            : bit >= 52 ? " (exposant)"
                                        : " (mantisse)");
    }
    // BinaryDigits writes through the pointer it is given, so both strings must have their full
    // length before the calls.
    texts.aBits.resize(kBinaryDigitsLength);
    texts.bBits.resize(kBinaryDigitsLength);
    BinaryDigits(a, texts.aBits.data());
    BinaryDigits(b, texts.bBits.data());
    // The bitset counts from the low bit, whereas the digit texts begin with bit 63: the digit at
    // position p belongs to differing[63 - p].
    texts.differing = std::bitset<64>(comparison.xored);
    return texts;
}

} // namespace views
