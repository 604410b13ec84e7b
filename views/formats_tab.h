#pragma once

#include "lanes.h"

#include <cstdint>
#include <string>
#include <string_view>

// The laboratory's Formats tab: the pattern's lanes in a grid, one row per lane type and one
// column per byte. The lanes' own texts, which quadra-cli's --lanes shares, are in lanes.h.
namespace views {

// The row's name: "2 × f32", "8 × u8"; a column's, over one byte of the pattern (0 the
// lowest): "Octet 7".
std::string LaneRowName(LaneType type);
std::string ByteColumnName(int byte);

// A cell's tip: the lane's hex digits; for a floating lane its fields, its class and its exact
// value, for an integer lane its value; in UTF-8.
std::string LaneTip(std::uint64_t pattern, LaneType type, int lane);

// Why a text typed into a cell was refused, in UTF-8.
std::string LaneRefusal(LaneType type, std::string_view text);

} // namespace views
