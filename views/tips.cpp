/*
 * Builds the French texts that explain a 64-bit pattern in tooltips, and a list of labelled texts
 * of it for copying. Each tip function takes the pattern (FlagsTip the two summands), derives what
 * it needs and returns a new string; no state is shared, and the calls may come in any order. Long
 * exact decimals pass through WrappedExact, which may turn them into a power-of-ten form, and
 * Wrapped, which breaks them into lines.
 */
#include "tips.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/neighbours.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"

#include <bit>
#include <cmath>

namespace views {
namespace {

using numtext::Binary64;

// The quiet bit of a not-a-number is the top bit of the fraction field; the rest is the payload.
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << (Binary64::kFractionBits - 1);

// The gaps to the neighbours are powers of two whose decimals run long below 2^-64: a tooltip
// shows one line of them.
constexpr std::size_t kGapLength = 64;
constexpr std::size_t kGapDigits = 40;

// The text that this double entry reads back to the pattern, best for naming a neighbour.
std::string EntryText(std::uint64_t bits) {
    // When no such text exists the shortest one stands in; value_or has it computed in either
    // case.
    return numtext::RoundTripText(bits).value_or(numtext::ShortestText(bits));
}

// Turns a decimal longer than length into scientific form. With digits 3, -0.00123456 would become
// -1.23…e-3: the sign is set aside, the point taken out, and the zeros at both ends are dropped.
std::string WrappedExact(std::string_view exact, std::size_t length, std::size_t digits) {
    // A text that does not end in a digit has no decimals to shorten, and a short one stays whole:
    // the gap 2^-52 takes 54 characters, within kGapLength.
    if (exact.empty() || exact.back() < '0' || exact.back() > '9' || exact.size() <= length)
        return Wrapped(exact);
    std::string_view sign;
    if (exact.front() == '-') {
        sign = exact.substr(0, 1);
        exact.remove_prefix(1);
    }
    const std::size_t point = std::min(exact.find('.'), exact.size());
    std::string all(exact.substr(0, point));
    if (point < exact.size())
        all += exact.substr(point + 1);
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos)
        return Wrapped(exact);
    // The power of ten of the first nonzero digit: for 1250 the point is at 4 and first at 0,
    // giving 3; for 0.00125 they are 1 and 3, giving -3.
    const auto exponent = static_cast<long>(point) - static_cast<long>(first) - 1;
    std::string significant = all.substr(first, all.find_last_not_of('0') + 1 - first);
    // Cut, not rounded, so the digits shown are those of the exact value. The limit must be at
    // least 1, since front() is read below.
    const bool cut = significant.size() > digits;
    if (cut)
        significant.resize(digits);
    std::string text(sign);
    text += significant.front();
    if (significant.size() > 1) {
        text += '.';
        text += significant.substr(1);
    }
    // Wrapped before the ellipsis is added, because Wrapped cuts by bytes and could split that
    // character. The last line may thus run past the width.
    text = Wrapped(text);
    if (cut)
        text += "…";
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return text;
}

// "  écart 2^-52 = 0.0000000000000002220446049250313080847263336181640625", or an infinite
// gap when either end is an infinity.
std::string GapLine(std::uint64_t value, std::uint64_t neighbour) {
    if (!Binary64::IsFinite(value) || !Binary64::IsFinite(neighbour))
        return "  écart infini";
    // Two neighbouring doubles differ by a power of two that their difference holds exactly.
    const double gap = std::fabs(std::bit_cast<double>(neighbour) - std::bit_cast<double>(value));
    const auto bits = std::bit_cast<std::uint64_t>(gap);
    // A normal gap's exponent is its field less the bias: just above 1.0, 971 - 1023 = -52. A
    // subnormal gap is a single bit counted from 2^-1074: between zero and the smallest double it
    // is bit 0, and 0 - 1023 - 52 + 1 = -1074.
    const int exponent =
        Binary64::Exponent(bits) == 0
            ? std::countr_zero(bits) - Binary64::kBias - Binary64::kFractionBits + 1
            : static_cast<int>(Binary64::Exponent(bits)) - Binary64::kBias;
    return "  écart 2^" + std::to_string(exponent) + " = " +
           WrappedExact(numtext::ExactText(bits), kGapLength, kGapDigits);
}

std::string NeighbourLines(std::string_view name, std::uint64_t value, std::uint64_t neighbour,
                           std::string_view none) {
    std::string lines(name);
    // A step that returns the value itself means that there is no neighbour on that side.
    if (neighbour == value)
        return lines + " : aucune (" + std::string(none) + ")";
    lines += " : " + EntryText(neighbour) + " ($" + numtext::HexDigits16(neighbour) + ")\n";
    return lines + GapLine(value, neighbour);
}

struct Jump {
    std::string_view name;
    std::string_view condition;
    bool taken;
    std::string_view opposite; // taken exactly when this one is not
};

} // namespace

std::string Wrapped(std::string_view text) {
    std::string lines;
    // Cuts by bytes, not characters, so the text should be ASCII. A line feed goes before each
    // piece but the first, so none ends the text, and an empty text stays empty.
    for (std::size_t at = 0; at < text.size(); at += kTipLineWidth) {
        if (at != 0)
            lines += '\n';
        lines += text.substr(at, kTipLineWidth);
    }
    return lines;
}

std::string WrappedExact(std::string_view exact, std::size_t digits) {
    return WrappedExact(exact, kTipExactLength, digits);
}

std::string IntegerTip(std::uint64_t pattern) {
    return "Entier non signé : " + numtext::UnsignedText(pattern) +
           "\nOctal : " + numtext::OctalText(pattern);
}

std::string DoubleTip(std::uint64_t pattern, const numtext::NumberFormat &format) {
    std::string tip = "Valeur exacte :\n" + WrappedExact(numtext::ExactText(pattern));

    const std::string shortest = numtext::ShortestText(pattern);
    tip += "\nTexte le plus court : " + shortest;
    // Reads the text back with the field's own format and compares bits, so even a changed sign of
    // zero would bring the note.
    if (numtext::ReadReal(shortest, format) != pattern)
        tip += "\n  (tapé dans ce champ, il donnerait d'autres bits)";

    tip += "\nAller-retour : ";
    if (const std::optional<std::string> roundTrip = numtext::RoundTripText(pattern))
        tip += *roundTrip;
    else if (Binary64::IsNan(pattern))
        tip += "aucun (ce champ refuse tout Not a Number)";
    else
        tip += "aucun (aucun texte de 17 chiffres au plus ne redonne ces bits ici)";

    tip += "\nHexadécimal flottant : " + numtext::HexFloatText(pattern);

    // Returns before the neighbours are asked for, so NextUp and NextDown get no NaN from here.
    if (Binary64::IsNan(pattern))
        return tip + "\nValeurs voisines : aucune (Not a Number)";
    tip += '\n' + NeighbourLines("Valeur suivante", pattern, numtext::NextUp(pattern),
                                 "+Inf est la plus grande");
    tip += '\n' + NeighbourLines("Valeur précédente", pattern, numtext::NextDown(pattern),
                                 "-Inf est la plus petite");
    return tip;
}

std::string HexTip(std::uint64_t pattern) {
    std::string tip = "En mémoire (petit-boutiste, adresse croissante) :";
    const std::string digits = numtext::HexDigits16(pattern);
    // Runs from 7 down to 0; the decrement sits in the test because an unsigned index cannot fall
    // below zero. For 1.0, $3FF0000000000000, it gives 00 six times, then F0 and 3F.
    for (std::size_t byte = 8; byte-- > 0;) {
        tip += ' ';
        tip += digits.substr(2 * byte, 2);
    }
    return tip;
}

std::string SignTip(std::uint64_t pattern) {
    const bool set = Binary64::Sign(pattern);
    std::string tip = std::string("Bit 63, le signe : ") + (set ? "1" : "0");
    tip += set ? "\nEntier signé : négatif, ce bit y pèse -2^63"
               : "\nEntier signé : positif ou nul ; à 1, ce bit y pèserait -2^63";
    tip += set ? "\nEntier non signé : ce bit y pèse 2^63"
               : "\nEntier non signé : à 1, ce bit y pèserait 2^63";
    if (Binary64::IsNan(pattern))
        tip += "\nDouble : Not a Number, quel que soit ce bit";
    else
        tip += std::string("\nDouble : ") + (set ? "négatif" : "positif") +
               " ; ce bit ne change que le signe, pas la valeur absolue";
    return tip + "\nUn clic inverse ce bit.";
}

std::string ExponentTip(std::uint64_t pattern) {
    const std::uint32_t field = Binary64::Exponent(pattern);
    const std::uint64_t fraction = Binary64::Fraction(pattern);
    std::string tip = "Champ exposant (11 bits) : " + std::to_string(field) + " ($" +
                      numtext::HexDigits(field, 3) + ")\nExposant non biaisé : ";
    // Field 0 has the exponent of field 1, -1022, and not 0 - 1023. In the ordinary case the cast
    // to int lets field 1022 come out as -1.
    if (field == Binary64::kExponentMax)
        tip += "sans objet (champ plein : infini ou Not a Number)";
    else if (field == 0)
        tip += "-1022 (champ nul : zéro ou dénormalisé)";
    else
        tip += std::to_string(field) +
               " - 1023 = " + std::to_string(static_cast<int>(field) - Binary64::kBias);

    tip += "\nClasse : ";
    const std::string sign = Binary64::Sign(pattern) ? "-" : "+";
    // The full field is settled first, then field 0, each with its zero fraction before the rest,
    // so that only normal numbers reach the last line.
    if (field == Binary64::kExponentMax && fraction == 0)
        return tip + "infini (" + sign + "Inf)";
    // The payload leaves out the quiet bit: $7FF8000000000001 is quiet with payload $1.
    if (field == Binary64::kExponentMax)
        return tip + ((fraction & kQuietBit) != 0 ? "NaN silencieux" : "NaN signalant") +
               " (Not a Number), charge utile $" +
               numtext::HexDigits(fraction & (kQuietBit - 1), 1);
    if (field == 0 && fraction == 0)
        return tip + "zéro (" + sign + "0)";
    if (field == 0)
        return tip + "nombre dénormalisé (subnormal)";
    return tip + "nombre normal";
}

std::string FractionTip(std::uint64_t pattern) {
    const std::uint32_t field = Binary64::Exponent(pattern);
    // Thirteen hex digits hold the 52 bits, leading zeros included, so they can stand straight
    // after the point: 1.5 gives 1.8000000000000.
    const std::string fraction = numtext::HexDigits(Binary64::Fraction(pattern), 13);
    std::string tip = "Champ mantisse (52 bits) : $" + fraction + "\nBit implicite : ";
    if (field == Binary64::kExponentMax)
        return tip + "sans objet (champ exposant plein)";
    const std::string lead = field == 0 ? "0" : "1";
    return tip + lead + ", significande " + lead + "." + fraction + " (hexadécimal)";
}

std::string FlagsTip(std::int64_t value, std::int64_t addend) {
    const Flags flags = SumFlags(value, addend);
    // The sum as the processor leaves it, modulo 2^64, read both ways.
    const std::uint64_t sum =
        std::bit_cast<std::uint64_t>(value) + std::bit_cast<std::uint64_t>(addend);
    // For 2^63 - 1 plus 1 the sum is $8000000000000000: -2^63 signed, 2^63 unsigned.
    std::string tip = "Somme : " + numtext::Int64Text(std::bit_cast<std::int64_t>(sum)) +
                      " en signé, " + numtext::UnsignedText(sum) + " en non signé, $" +
                      numtext::HexDigits16(sum) + "\n";
    tip += flags.CF ? "CF = 1 : retenue, la somme non signée dépasse 2^64 - 1\n"
                    : "CF = 0 : pas de retenue, la somme non signée tient sur 64 bits\n";
    tip += flags.OF
               ? "OF = 1 : dépassement signé, la somme sort des entiers signés de 64 bits\n"
               : "OF = 0 : pas de dépassement signé, la somme tient dans les entiers signés de "
                 "64 bits\n";
    tip += flags.ZF ? "ZF = 1 : résultat nul\n" : "ZF = 0 : résultat non nul\n";
    tip += flags.SF ? "SF = 1 : résultat négatif (bit 63 à 1)\n"
                    : "SF = 0 : résultat positif ou nul (bit 63 à 0)\n";
    tip += "\nSauts conditionnels :";
    // SF is the sign of the wrapped sum and OF tells whether it left the signed range, so a
    // difference means that the true sum is negative. 2^63 - 1 plus 1 sets both, and less is
    // false.
    const bool less = flags.SF != flags.OF;
    const Jump jumps[] = {
        {"JB/JC", "CF = 1", flags.CF, "JAE/JNC"},
        {"JE/JZ", "ZF = 1", flags.ZF, "JNE/JNZ"},
        {"JS", "SF = 1", flags.SF, "JNS"},
        {"JO", "OF = 1", flags.OF, "JNO"},
        {"JL", "SF ≠ OF", less, "JGE"},
        {"JLE", "ZF = 1 ou SF ≠ OF", flags.ZF || less, "JG"},
        {"JBE", "CF = 1 ou ZF = 1", flags.CF || flags.ZF, "JA"},
    };
    for (const Jump &jump : jumps) {
        tip += '\n';
        tip += jump.name;
        tip += " (";
        tip += jump.condition;
        tip += jump.taken ? ") : pris ; " : ") : non pris ; ";
        tip += jump.opposite;
        tip += jump.taken ? " : non pris" : " : pris";
    }
    return tip;
}

std::array<CopyItem, kCopyItems> CopyItems(std::uint64_t pattern,
                                           const numtext::NumberFormat &format) {
    std::string binary = "0b" + BinaryLine(pattern);
    std::erase(binary, ' ');
    const std::string hex = numtext::HexDigits16(pattern);
    // The rows must match kCopyItems: more would not compile, fewer would leave blank items at the
    // end. The round-trip row hands over an optional, which is empty for a NaN.
    return {{
        {"Entier signé", numtext::Int64Text(std::bit_cast<std::int64_t>(pattern))},
        {"Entier non signé", numtext::UnsignedText(pattern)},
        {"Hexadécimal (0x…)", "0x" + hex},
        {"Littéral C", "0x" + hex + "ULL"},
        {"Binaire (0b…)", binary},
        {"Octal", numtext::OctalText(pattern)},
        {"Double", numtext::RealText(pattern, format)},
        {"Texte le plus court", numtext::ShortestText(pattern)},
        {"Aller-retour", numtext::RoundTripText(pattern)},
        {"Valeur exacte", numtext::ExactText(pattern)},
        {"Hexadécimal flottant", numtext::HexFloatText(pattern)},
    }};
}

} // namespace views
