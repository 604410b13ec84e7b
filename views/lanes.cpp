#include "lanes.h"

#include "tips.h"

#include "numtext/float_formats.h"
#include "numtext/int_text.h"
#include "numtext/readings.h"

#include <cstring>

namespace views {

namespace {

constexpr std::string_view kKeys[] = {"f32", "f16", "bf16", "e5m2", "e4m3", "i32",
                                      "u32", "i16", "u16",  "i8",   "u8"};

numtext::FloatFormat FormatOf(LaneType type) noexcept {
    switch (type) {
    case LaneType::f32:
        return numtext::FloatFormat::f32;
    case LaneType::f16:
        return numtext::FloatFormat::f16;
    case LaneType::bf16:
        return numtext::FloatFormat::bf16;
    case LaneType::e5m2:
        return numtext::FloatFormat::e5m2;
    default:
        return numtext::FloatFormat::e4m3;
    }
}

bool IsSigned(LaneType type) noexcept {
    return type == LaneType::i32 || type == LaneType::i16 || type == LaneType::i8;
}

std::uint64_t LaneMask(LaneType type) noexcept {
    return (std::uint64_t{1} << LaneWidth(type)) - 1;
}

// An integer lane's value, sign-extended for the signed types.
std::int64_t IntegerValue(LaneType type, std::uint64_t bits) noexcept {
    const int width = LaneWidth(type);
    if (IsSigned(type) && (bits >> (width - 1)) != 0)
        return static_cast<std::int64_t>(bits | ~LaneMask(type));
    return static_cast<std::int64_t>(bits);
}

// The range of an integer lane, as the refusal names it.
std::int64_t Lowest(LaneType type) noexcept {
    return IsSigned(type) ? -static_cast<std::int64_t>(LaneMask(type) >> 1) - 1 : 0;
}
std::int64_t Highest(LaneType type) noexcept {
    return static_cast<std::int64_t>(IsSigned(type) ? LaneMask(type) >> 1 : LaneMask(type));
}

// Refused texts are quoted up to this many bytes, so that a pasted page stays one line.
constexpr std::size_t kQuoted = 40;

std::string Quoted(std::string_view text) {
    if (text.size() <= kQuoted)
        return "« " + std::string(text) + " »";
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "« " + std::string(text.substr(0, cut)) + "… »";
}

} // namespace

std::string_view LaneKey(LaneType type) noexcept {
    return kKeys[static_cast<std::size_t>(type)];
}

std::optional<LaneType> LaneTypeOfKey(std::string_view key) noexcept {
    for (const LaneType type : kLaneTypes)
        if (LaneKey(type) == key)
            return type;
    return std::nullopt;
}

int LaneWidth(LaneType type) noexcept {
    switch (type) {
    case LaneType::f32:
    case LaneType::i32:
    case LaneType::u32:
        return 32;
    case LaneType::f16:
    case LaneType::bf16:
    case LaneType::i16:
    case LaneType::u16:
        return 16;
    default:
        return 8;
    }
}

bool IsFloatLane(LaneType type) noexcept {
    return type == LaneType::f32 || type == LaneType::f16 || type == LaneType::bf16 ||
           type == LaneType::e5m2 || type == LaneType::e4m3;
}

std::uint64_t LaneBits(std::uint64_t pattern, LaneType type, int lane) noexcept {
    return (pattern >> (lane * LaneWidth(type))) & LaneMask(type);
}

std::uint64_t WithLane(std::uint64_t pattern, LaneType type, int lane,
                       std::uint64_t bits) noexcept {
    const int shift = lane * LaneWidth(type);
    const std::uint64_t mask = LaneMask(type) << shift;
    return (pattern & ~mask) | ((bits << shift) & mask);
}

std::size_t LaneText(std::uint64_t pattern, LaneType type, int lane, char *out) noexcept {
    const std::uint64_t bits = LaneBits(pattern, type, lane);
    if (IsFloatLane(type))
        return numtext::ShortestFloatText(FormatOf(type), bits, out);
    return numtext::Int64Text(IntegerValue(type, bits), out);
}

std::string LaneText(std::uint64_t pattern, LaneType type, int lane) {
    char text[kLaneTextMax];
    return std::string(text, LaneText(pattern, type, lane, text));
}

std::optional<std::uint64_t> ReadLane(LaneType type, std::string_view text) noexcept {
    if (IsFloatLane(type))
        return numtext::ReadFloat(FormatOf(type), text);
    const auto value = numtext::ReadInt64(text);
    if (!value || *value < Lowest(type) || *value > Highest(type))
        return std::nullopt;
    return static_cast<std::uint64_t>(*value) & LaneMask(type);
}

std::string LaneRefusal(LaneType type, std::string_view text) {
    if (IsFloatLane(type))
        return Quoted(text) + " n'est pas un nombre " + std::string(LaneKey(type)) +
               " : un signe, des chiffres avec un point, un exposant e, ou inf, nan";
    return Quoted(text) + " n'est pas un entier " + std::string(LaneKey(type)) + " de " +
           std::to_string(Lowest(type)) + " à " + std::to_string(Highest(type));
}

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
    if (!IsFloatLane(type))
        return tip + "\nValeur : " + std::to_string(IntegerValue(type, bits));

    const numtext::FloatFormat format = FormatOf(type);
    const numtext::FloatLayout layout = numtext::LayoutOf(format);
    const numtext::FloatFields fields = numtext::FieldsOf(format, bits);
    tip += "\nSigne " + std::string(fields.negative ? "1" : "0") + ", exposant " +
           std::to_string(fields.exponent) + " (" + std::to_string(layout.exponentBits) +
           " bits), mantisse $" +
           numtext::HexDigits(fields.fraction, (layout.fractionBits + 3) / 4) + " (" +
           std::to_string(layout.fractionBits) + " bits)\nClasse : ";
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
    return tip + "\nValeur exacte : " + WrappedExact(numtext::ExactFloatText(format, bits));
}

std::string LanesLine(std::uint64_t pattern, LaneType type) {
    constexpr std::size_t kLabel = 11, kByteColumns = 8;
    std::string line(kLabel + 8 * kByteColumns, ' ');
    const std::string_view key = LaneKey(type);
    line.replace(0, key.size(), key);
    const int count = LaneCount(type);
    const auto columns = static_cast<std::size_t>(LaneWidth(type) / 8) * kByteColumns;
    for (int lane = 0; lane < count; ++lane) {
        char text[kLaneTextMax];
        const std::size_t length = LaneText(pattern, type, lane, text);
        // The highest lane in the first column; each text ends at its column's end.
        const std::size_t end = kLabel + static_cast<std::size_t>(count - lane) * columns;
        line.replace(end - length, length, text, length);
    }
    return line;
}

} // namespace views
