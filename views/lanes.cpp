/*
 * Cuts a 64-bit pattern into lanes and moves each between bits and text. LaneBits and WithLane
 * extract and replace by shift and mask; LaneText and ReadLane go through the float routines when
 * the type's row has a format, and otherwise through a signed 64-bit integer. Lane numbers must
 * lie from 0 to LaneCount - 1, as nothing here checks them.
 */
#include "lanes.h"

#include "numtext/float_formats.h"
#include "numtext/int_text.h"

namespace views {

namespace {

std::uint64_t LaneMask(LaneType type) noexcept {
    // Widths stop at 32, so the shift stays below 64, where it would be undefined.
    return (std::uint64_t{1} << LaneWidth(type)) - 1;
}

} // namespace

std::uint64_t LaneBits(std::uint64_t pattern, LaneType type, int lane) noexcept {
    return (pattern >> (lane * LaneWidth(type))) & LaneMask(type);
}

std::uint64_t WithLane(std::uint64_t pattern, LaneType type, int lane,
                       std::uint64_t bits) noexcept {
    const int shift = lane * LaneWidth(type);
    const std::uint64_t mask = LaneMask(type) << shift;
    // The second mask drops excess bits: $1FF written to u8 lane 1 becomes $FF00 and leaves lane 2
    // alone.
    return (pattern & ~mask) | ((bits << shift) & mask);
}

std::int64_t IntegerLaneValue(LaneType type, std::uint64_t bits) noexcept {
    if (LaneRow(type).isSigned)
        return numtext::SignExtended(bits, static_cast<unsigned>(LaneWidth(type)));
    return static_cast<std::int64_t>(bits);
}

std::int64_t IntegerLaneLowest(LaneType type) noexcept {
    // For i8 the mask 255 halves to 127, and -127 - 1 gives -128.
    return LaneRow(type).isSigned ? -static_cast<std::int64_t>(LaneMask(type) >> 1) - 1 : 0;
}

std::int64_t IntegerLaneHighest(LaneType type) noexcept {
    return static_cast<std::int64_t>(LaneRow(type).isSigned ? LaneMask(type) >> 1 : LaneMask(type));
}

std::size_t LaneText(std::uint64_t pattern, LaneType type, int lane, char *out) noexcept {
    const std::uint64_t bits = LaneBits(pattern, type, lane);
    if (const std::optional<numtext::FloatFormat> format = LaneRow(type).format)
        return numtext::ShortestFloatText(*format, bits, out);
    return numtext::Int64Text(IntegerLaneValue(type, bits), out);
}

std::string LaneText(std::uint64_t pattern, LaneType type, int lane) {
    char text[kLaneTextMax];
    // The inner call fills the buffer before the string is built from it.
    return std::string(text, LaneText(pattern, type, lane, text));
}

std::optional<std::uint64_t> ReadLane(LaneType type, std::string_view text) noexcept {
    if (const std::optional<numtext::FloatFormat> format = LaneRow(type).format)
        return numtext::ReadFloat(*format, text);
    const auto value = numtext::ReadInt64(text);
    if (!value || *value < IntegerLaneLowest(type) || *value > IntegerLaneHighest(type))
        return std::nullopt;
    // Removes the sign's copies above the lane: -1 read as i8 becomes $FF.
    return static_cast<std::uint64_t>(*value) & LaneMask(type);
}

std::string LanesLine(std::uint64_t pattern, LaneType type) {
    constexpr std::size_t kLabel = 11, kByteColumns = 8;
    std::string line(kLabel + 8 * kByteColumns, ' ');
    const std::string_view key = LaneKey(type);
    line.replace(0, key.size(), key);
    const int count = LaneCount(type);
    // For u16 a lane takes 2 * 8 = 16 characters: lane 3 ends at 11 + 16 = 27 and lane 0 at 75,
    // the line's end.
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
