// The narrow floating formats and binary64 through their shared description. The first byte
// picks the format. The rest, as a pattern: its shortest text and its exact value read back
// to the same bits ("Nan" for every not-a-number). As a text: whatever the
// reader accepts lies in the format's bits, and its shortest text reads back to it; appending
// zeros to the digits of an accepted text without exponent changes nothing.

#include "fuzz_check.h"
#include "numtext/float_formats.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using numtext::FloatClass;
using numtext::FloatFormat;

constexpr FloatFormat kFormats[] = {FloatFormat::f64,  FloatFormat::f32,  FloatFormat::f16,
                                    FloatFormat::bf16, FloatFormat::e5m2, FloatFormat::e4m3};

void CheckPattern(FloatFormat format, std::uint64_t bits) {
    const auto layout = numtext::LayoutOf(format);
    bits &= layout.PatternMask();
    char text[numtext::kFloatShortestMax];
    const std::size_t length = numtext::ShortestFloatText(format, bits, text);
    FUZZ_CHECK(length >= 1 && length <= numtext::kFloatShortestMax);
    const std::string_view shortest(text, length);
    const bool nan = numtext::FieldsOf(format, bits).kind == FloatClass::Nan;
    if (nan) {
        FUZZ_CHECK(shortest == "Nan");
        return;
    }
    FUZZ_CHECK(numtext::ReadFloat(format, shortest) == bits);
    FUZZ_CHECK(numtext::ReadFloat(format, numtext::ExactFloatText(format, bits)) == bits);
}

void CheckText(FloatFormat format, std::string_view text) {
    const auto layout = numtext::LayoutOf(format);
    const auto read = numtext::ReadFloat(format, text);
    if (!read)
        return;
    FUZZ_CHECK((*read & ~layout.PatternMask()) == 0);
    const std::string shortest = numtext::ShortestFloatText(format, *read);
    if (numtext::FieldsOf(format, *read).kind == FloatClass::Nan)
        FUZZ_CHECK(shortest == "Nan");
    else
        FUZZ_CHECK(numtext::ReadFloat(format, shortest) == read);
    if (text.find_first_of("eEiInN") == std::string_view::npos) {
        std::string longer(text);
        if (longer.find('.') == std::string::npos)
            longer += '.';
        longer += "000000000000000000000000000000";
        FUZZ_CHECK(numtext::ReadFloat(format, longer) == read);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const FloatFormat format = kFormats[data[0] % std::size(kFormats)];
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + 1, size - 1 < 8 ? size - 1 : 8);
    CheckPattern(format, bits);
    CheckText(format, std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    return 0;
}
