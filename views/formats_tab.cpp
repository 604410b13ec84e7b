/*
 * Words the grid of lanes in French UTF-8: row and column names, a cell's tip and the refusal of a
 * typed text. LaneTip cuts the lane out of the pattern with LaneBits, then the lane row's format
 * decides the path: an integer ends at its value, a float goes on to its fields, its class and,
 * when finite and non-zero, its exact value.
 */
#include "formats_tab.h"

#include "tips.h"

#include "numtext/float_formats.h"
#include "numtext/int_text.h"

namespace views {

namespace {

// Refused texts are quoted up to this many bytes, so that a pasted page stays one line.
constexpr std::size_t kQuoted = 40;

std::string Quoted(std::string_view text) {
    if (text.size() <= kQuoted)
        return "« " + std::string(text) + " »";
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t cut = kQuoted;
    // text[cut] exists because the size is above 40 here. When a three-byte character starts at
    // byte 39, the cut steps from 40 back to 39 and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "« " + std::string(text.substr(0, cut)) + "… »";
}

} // namespace

std::string LaneRowName(LaneType type) {
    return std::to_string(LaneCount(type)) + " × " + std::string(LaneKey(type));
}

std::string ByteColumnName(int byte) {
    return "Octet " + std::to_string(byte);
}

std::string LaneTip(std::uint64_t pattern, LaneType type, int lane) {
    const int width = LaneWidth(type);
    const std::uint64_t bits = LaneBits(pattern, type, lane);
    std::string tip = "Voie " + std::to_string(lane) + " (" + std::string(LaneKey(type)) +
                      "), bits " + std::to_string(lane * width + width - 1) + " à " +
                      std::to_string(lane * width) + " : $" + numtext::HexDigits(bits, width / 4);
    const std::optional<numtext::FloatFormat> format = LaneRow(type).format;
    if (!format)
        return tip + "\nValeur : " + std::to_string(IntegerLaneValue(type, bits));

    const numtext::FloatLayout layout = numtext::LayoutOf(*format);
    const numtext::FloatFields fields = numtext::FieldsOf(*format, bits);
    // The digit count rounds up, so a fraction of 23 bits takes (23 + 3) / 4 = 6 digits and one of
    // 2 bits takes 1.
    tip += "\nSigne " + std::string(fields.negative ? "1" : "0") + ", exposant " +
           std::to_string(fields.exponent) + " (" + std::to_string(layout.exponentBits) +
           " bits), mantisse $" +
           numtext::HexDigits(fields.fraction, (layout.fractionBits + 3) / 4) + " (" +
           std::to_string(layout.fractionBits) + " bits)\nClasse : ";
    // Zero, infinity and NaN return from here because their class says it all; the two other
    // classes go on to the exact value.
    switch (fields.kind) {
    case numtext::FloatClass::Zero:
        return tip + "zéro";
    case numtext::FloatClass::Infinity:
        return tip + "infini";
    case numtext::FloatClass::Nan:
        return tip + "Not a Number";
    case numtext::FloatClass::Subnormal:
        tip += "nombre dénormalisé (subnormal)";
        break;
    case numtext::FloatClass::Normal:
        tip += "nombre normal";
        break;
    }
    return tip + "\nValeur exacte : " + WrappedExact(numtext::ExactFloatText(*format, bits));
}

std::string LaneRefusal(LaneType type, std::string_view text) {
    if (IsFloatLane(type))
        return Quoted(text) + " n'est pas un nombre " + std::string(LaneKey(type)) +
               " : un signe, des chiffres avec un point, un exposant e, ou inf, nan";
    // These are the bounds ReadLane checks against; for i8 they read -128 à 127.
    return Quoted(text) + " n'est pas un entier " + std::string(LaneKey(type)) + " de " +
           std::to_string(IntegerLaneLowest(type)) + " à " +
           std::to_string(IntegerLaneHighest(type));
}

} // namespace views
