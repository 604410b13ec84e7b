// ReadPattern on texts of any bytes and any length: a refusal gives no pattern, blanks and a
// line ending around a text change nothing, and every accepted pattern, like the first eight
// bytes taken as one, comes back from the forms the tool writes.

#include "fuzz_check.h"
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/pattern_read.h"
#include "numtext/readings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool ReadsAs(const std::string &text, std::uint64_t pattern) {
    const numtext::PatternReading read = numtext::ReadPattern(text);
    return read.Accepted() && read.pattern == pattern;
}

void CheckFormsReadBack(std::uint64_t pattern) {
    const std::string hex = numtext::HexDigits(pattern, 16);
    FUZZ_CHECK(ReadsAs("$" + hex, pattern));
    // Sixteen decimal digits alone are a decimal integer.
    if (hex.find_first_of("ABCDEF") != std::string::npos)
        FUZZ_CHECK(ReadsAs(hex, pattern));
    FUZZ_CHECK(ReadsAs("0x" + hex + "ULL", pattern));
    FUZZ_CHECK(ReadsAs("0x7ffe5fa0:\t0x" + hex, pattern));
    std::string bytes, binary = "0b";
    for (int byte = 0; byte < 8; ++byte)
        bytes += (byte != 0 ? " " : "") + numtext::HexDigits((pattern >> (8 * byte)) & 0xFF, 2);
    FUZZ_CHECK(ReadsAs(bytes, pattern));
    for (int bit = 63; bit >= 0; --bit)
        binary += static_cast<char>('0' + ((pattern >> bit) & 1));
    FUZZ_CHECK(ReadsAs(binary, pattern));
    FUZZ_CHECK(ReadsAs(numtext::UnsignedText(pattern), pattern));
    FUZZ_CHECK(ReadsAs(numtext::Int64Text(static_cast<std::int64_t>(pattern)), pattern));
    if (numtext::Binary64::IsFinite(pattern))
        FUZZ_CHECK(ReadsAs(numtext::HexFloatText(pattern), pattern));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const numtext::PatternReading read = numtext::ReadPattern(text);
    FUZZ_CHECK(read.Accepted() || read.pattern == 0);

    const numtext::PatternReading padded = numtext::ReadPattern(" \t" + std::string(text) + "\r\n");
    FUZZ_CHECK(padded.refusal == read.refusal && padded.pattern == read.pattern);

    if (read.Accepted())
        CheckFormsReadBack(read.pattern);
    if (size >= 8) {
        std::uint64_t pattern;
        std::memcpy(&pattern, data, 8);
        CheckFormsReadBack(pattern);
    }
    return 0;
}
