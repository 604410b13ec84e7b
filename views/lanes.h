#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 64-bit pattern cut into lanes of a narrower type: 2 x 32, 4 x 16 or 8 x 8 bits, read as
// floating formats or as integers. Lane 0 holds the lowest-order bits, the first in memory on
// a little-endian machine.
namespace views {

enum class LaneType { f32, f16, bf16, e5m2, e4m3, i32, u32, i16, u16, i8, u8 };

inline constexpr std::array<LaneType, 11> kLaneTypes = {
    LaneType::f32, LaneType::f16, LaneType::bf16, LaneType::e5m2, LaneType::e4m3, LaneType::i32,
    LaneType::u32, LaneType::i16, LaneType::u16,  LaneType::i8,   LaneType::u8};

// "f32", "f16", "bf16", "e5m2", "e4m3", "i32", "u32", "i16", "u16", "i8", "u8".
std::string_view LaneKey(LaneType type) noexcept;
std::optional<LaneType> LaneTypeOfKey(std::string_view key) noexcept;

int LaneWidth(LaneType type) noexcept; // 32, 16 or 8
inline int LaneCount(LaneType type) noexcept {
    return 64 / LaneWidth(type);
}
bool IsFloatLane(LaneType type) noexcept;

// The lane's bits, in the low bits.
std::uint64_t LaneBits(std::uint64_t pattern, LaneType type, int lane) noexcept;
// The pattern with only that lane replaced by the low bits of `bits`.
std::uint64_t WithLane(std::uint64_t pattern, LaneType type, int lane, std::uint64_t bits) noexcept;

// A lane's text: the shortest text of a floating lane ("Nan", "+Inf", "-0" included), the
// decimal value of an integer lane.
inline constexpr std::size_t kLaneTextMax = 24;
std::size_t LaneText(std::uint64_t pattern, LaneType type, int lane, char *out) noexcept;
std::string LaneText(std::uint64_t pattern, LaneType type, int lane);

// A lane's bits from a text: a floating lane by its correctly rounded reader, an integer lane
// from an integer that the integer entry reads and that lies in the lane's range.
std::optional<std::uint64_t> ReadLane(LaneType type, std::string_view text) noexcept;

// Why a refused text was refused, for the cell that was edited, in UTF-8.
std::string LaneRefusal(LaneType type, std::string_view text);

// The row's name in the laboratory: "2 × f32", "8 × u8"; a column's, over one byte of the
// pattern (0 the lowest): "Octet 7".
std::string LaneRowName(LaneType type);
std::string ByteColumnName(int byte);

// A lane's tip: its hex digits; for a floating lane its fields, its class and its exact value,
// for an integer lane its value; in UTF-8.
std::string LaneTip(std::uint64_t pattern, LaneType type, int lane);

// A labelled line of the text block: the type, then every lane right-aligned in a column of
// eight characters per byte, the highest lane first as in the hex line (75 characters).
std::string LanesLine(std::uint64_t pattern, LaneType type);

} // namespace views
