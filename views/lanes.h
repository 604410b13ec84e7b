#pragma once

#include "numtext/float_formats.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 64-bit pattern cut into lanes of a narrower type: 2 x 32, 4 x 16 or 8 x 8 bits, read as
// floating formats or as integers. Lane 0 holds the lowest-order bits, the first in memory on
// a little-endian machine. What the Formats tab alone shows of a lane is in formats_tab.h.
namespace views {

// The lane types in the order of the laboratory's rows and of quadra-cli's --lanes; each
// enumerator's value is its row in kLaneTypeRows.
enum class LaneType { f32, f16, bf16, e5m2, e4m3, i32, u32, i16, u16, i8, u8 };

// A lane type's row: its key ("f32", "i8"), its width, and its floating format or, for an
// integer lane, whether it is signed.
struct LaneTypeRow {
    LaneType type;
    std::string_view key;
    int width; // 32, 16 or 8
    std::optional<numtext::FloatFormat> format;
    bool isSigned;
};

namespace lane_rows {
// A floating lane takes its key and width from its format's row.
constexpr LaneTypeRow Float(LaneType type, numtext::FloatFormat format) noexcept {
    return {type, numtext::FloatFormatKey(format), numtext::LayoutOf(format).Width(), format,
            false};
}
constexpr LaneTypeRow Integer(LaneType type, std::string_view key, int width,
                              bool isSigned) noexcept {
    return {type, key, width, std::nullopt, isSigned};
}
} // namespace lane_rows

inline constexpr std::array<LaneTypeRow, 11> kLaneTypeRows = {{
    lane_rows::Float(LaneType::f32, numtext::FloatFormat::f32),
    lane_rows::Float(LaneType::f16, numtext::FloatFormat::f16),
    lane_rows::Float(LaneType::bf16, numtext::FloatFormat::bf16),
    lane_rows::Float(LaneType::e5m2, numtext::FloatFormat::e5m2),
    lane_rows::Float(LaneType::e4m3, numtext::FloatFormat::e4m3),
    lane_rows::Integer(LaneType::i32, "i32", 32, true),
    lane_rows::Integer(LaneType::u32, "u32", 32, false),
    lane_rows::Integer(LaneType::i16, "i16", 16, true),
    lane_rows::Integer(LaneType::u16, "u16", 16, false),
    lane_rows::Integer(LaneType::i8, "i8", 8, true),
    lane_rows::Integer(LaneType::u8, "u8", 8, false),
}};

// Whether a type is the table's last row: a switch without default, so that -Wswitch names an
// enumerator added without its row, and the static_assert below a row left out.
constexpr bool IsLastLaneType(LaneType type) noexcept {
    switch (type) {
    case LaneType::u8:
        return true;
    case LaneType::f32:
    case LaneType::f16:
    case LaneType::bf16:
    case LaneType::e5m2:
    case LaneType::e4m3:
    case LaneType::i32:
    case LaneType::u32:
    case LaneType::i16:
    case LaneType::u16:
    case LaneType::i8:
        return false;
    }
    return false;
}
static_assert([] {
    for (std::size_t i = 0; i < kLaneTypeRows.size(); ++i) {
        const LaneTypeRow &row = kLaneTypeRows[i];
        if (static_cast<std::size_t>(row.type) != i ||
            (row.width != 8 && row.width != 16 && row.width != 32))
            return false;
    }
    return IsLastLaneType(kLaneTypeRows.back().type);
}());
// Every floating format that cuts the pattern into 2, 4 or 8 lanes is a lane type.
static_assert([] {
    for (const numtext::FloatFormatRow &format : numtext::kFloatFormats) {
        const int width = format.layout.Width();
        if (width != 8 && width != 16 && width != 32)
            continue;
        bool listed = false;
        for (const LaneTypeRow &row : kLaneTypeRows)
            listed = listed || row.format == format.format;
        if (!listed)
            return false;
    }
    return true;
}());

inline constexpr std::array<LaneType, kLaneTypeRows.size()> kLaneTypes = [] {
    std::array<LaneType, kLaneTypeRows.size()> types{};
    for (std::size_t i = 0; i < types.size(); ++i)
        types[i] = kLaneTypeRows[i].type;
    return types;
}();

constexpr const LaneTypeRow &LaneRow(LaneType type) noexcept {
    return kLaneTypeRows[static_cast<std::size_t>(type)];
}
constexpr std::string_view LaneKey(LaneType type) noexcept {
    return LaneRow(type).key;
}
constexpr int LaneWidth(LaneType type) noexcept {
    return LaneRow(type).width;
}
constexpr int LaneCount(LaneType type) noexcept {
    return 64 / LaneWidth(type);
}
constexpr bool IsFloatLane(LaneType type) noexcept {
    return LaneRow(type).format.has_value();
}

// The lane's bits, in the low bits.
std::uint64_t LaneBits(std::uint64_t pattern, LaneType type, int lane) noexcept;
// The pattern with only that lane replaced by the low bits of `bits`.
std::uint64_t WithLane(std::uint64_t pattern, LaneType type, int lane, std::uint64_t bits) noexcept;

// An integer lane's value (sign-extended for a signed type), and its type's range.
std::int64_t IntegerLaneValue(LaneType type, std::uint64_t bits) noexcept;
std::int64_t IntegerLaneLowest(LaneType type) noexcept;
std::int64_t IntegerLaneHighest(LaneType type) noexcept;

// A lane's text: the shortest text of a floating lane ("Nan", "+Inf", "-0" included), the
// decimal value of an integer lane.
inline constexpr std::size_t kLaneTextMax = 24;
std::size_t LaneText(std::uint64_t pattern, LaneType type, int lane, char *out) noexcept;
std::string LaneText(std::uint64_t pattern, LaneType type, int lane);

// A lane's bits from a text: a floating lane by its correctly rounded reader, an integer lane
// from an integer that the integer entry reads and that lies in the lane's range.
std::optional<std::uint64_t> ReadLane(LaneType type, std::string_view text) noexcept;

// A labelled line of the text block: the type, then every lane right-aligned in a column of
// eight characters per byte, the highest lane first as in the hex line (75 characters).
std::string LanesLine(std::uint64_t pattern, LaneType type);

} // namespace views
