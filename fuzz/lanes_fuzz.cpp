// The pattern's lanes for any pattern, every lane type and every lane: each lane's text read
// back by ReadLane gives the lane's bits (a not-a-number: a not-a-number of the format), an
// integer lane's text is its value by plain shifts and casts, and replacing a lane touches no
// other. Then the rest of the input as a text typed into a lane: what ReadLane accepts fits
// the lane, an integer one is the literal value in the lane's range, and its text reads back
// to it.

#include "fuzz_check.h"
#include "numtext/float_formats.h"
#include "views/lanes.h"

#include "support/literal_read_int64.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using views::LaneType;

numtext::FloatFormat FormatOf(LaneType type) {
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

bool IsNan(LaneType type, std::uint64_t bits) {
    return numtext::FieldsOf(FormatOf(type), bits).kind == numtext::FloatClass::Nan;
}

int Width(LaneType type) {
    const std::string_view key = views::LaneKey(type);
    return key == "f32" || key == "i32" || key == "u32"                   ? 32
           : key == "e5m2" || key == "e4m3" || key == "i8" || key == "u8" ? 8
                                                                          : 16;
}

std::uint64_t Mask(int width) {
    return (std::uint64_t{1} << width) - 1;
}

// An integer lane's value as text, by plain shifts and casts.
std::string IntegerText(LaneType type, std::uint64_t bits) {
    const int width = Width(type);
    const bool is_signed = views::LaneKey(type)[0] == 'i';
    if (!is_signed)
        return std::to_string(bits);
    const std::uint64_t sign = std::uint64_t{1} << (width - 1);
    return std::to_string(static_cast<std::int64_t>(bits ^ sign) - static_cast<std::int64_t>(sign));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 9)
        return 0;
    std::uint64_t pattern;
    std::memcpy(&pattern, data, 8);
    const auto typed = views::kLaneTypes[data[8] % views::kLaneTypes.size()];
    const std::string_view text(reinterpret_cast<const char *>(data) + 9, size - 9);

    for (const LaneType type : views::kLaneTypes) {
        const int width = Width(type);
        FUZZ_CHECK(views::LaneWidth(type) == width && views::LaneCount(type) == 64 / width);
        FUZZ_CHECK(views::IsFloatLane(type) ==
                   (views::LaneKey(type)[0] != 'i' && views::LaneKey(type)[0] != 'u'));
        for (int lane = 0; lane < 64 / width; ++lane) {
            const std::uint64_t bits = (pattern >> (lane * width)) & Mask(width);
            FUZZ_CHECK(views::LaneBits(pattern, type, lane) == bits);
            const std::string lane_text = views::LaneText(pattern, type, lane);
            FUZZ_CHECK(!lane_text.empty() && lane_text.size() <= views::kLaneTextMax);
            const std::optional<std::uint64_t> read = views::ReadLane(type, lane_text);
            FUZZ_CHECK(read.has_value());
            if (!views::IsFloatLane(type))
                FUZZ_CHECK(lane_text == IntegerText(type, bits));
            if (views::IsFloatLane(type) && IsNan(type, bits))
                FUZZ_CHECK(lane_text == "Nan" && IsNan(type, *read));
            else
                FUZZ_CHECK(*read == bits);
            // Another lane's bits put in: only this lane changes.
            const std::uint64_t other = ~bits & Mask(width);
            const std::uint64_t replaced = views::WithLane(pattern, type, lane, other);
            FUZZ_CHECK(views::LaneBits(replaced, type, lane) == other);
            FUZZ_CHECK(((replaced ^ pattern) & ~(Mask(width) << (lane * width))) == 0);
        }
    }

    const std::optional<std::uint64_t> typed_bits = views::ReadLane(typed, text);
    if (!typed_bits)
        return 0;
    const int width = Width(typed);
    FUZZ_CHECK((*typed_bits & ~Mask(width)) == 0);
    if (!views::IsFloatLane(typed)) {
        const auto value = test_support::LiteralReadInt64(text);
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(IntegerText(typed, *typed_bits) == std::to_string(*value));
    }
    const std::string again = views::LaneText(*typed_bits, typed, 0);
    const std::optional<std::uint64_t> reread = views::ReadLane(typed, again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(*reread == *typed_bits || (IsNan(typed, *typed_bits) && IsNan(typed, *reread)));
    return 0;
}
