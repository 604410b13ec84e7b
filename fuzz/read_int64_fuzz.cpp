// ReadInt64 on texts of any bytes and any length, against a plain restatement of its
// grammar; every accepted value must come back from the writers' texts.

#include "fuzz_check.h"
#include "numtext/int_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The rules written as directly as possible, with no speed tricks: a second reading to
// compare with, so that a fast path which skips a rule shows up.
std::optional<std::int64_t> ModelReadInt64(std::string_view text) {
    if (text.size() > 255)
        return std::nullopt;
    text = text.substr(0, text.find('\0'));

    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size()) {
        const char c = text[i];
        if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            i += 1;
        } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        } else if (c == '&') {
            base = 8;
            i += 1;
        } else if (c == '%') {
            base = 2;
            i += 1;
        }
    }
    if (i == text.size())
        return std::nullopt;

    // Decimal covers the signed range; the other bases any 64-bit pattern.
    const std::uint64_t limit = base != 10 ? UINT64_MAX
                                : negative ? std::uint64_t{1} << 63
                                           : (std::uint64_t{1} << 63) - 1;
    std::uint64_t m = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        if (d >= base || m > (limit - d) / base)
            return std::nullopt;
        m = m * base + d;
    }
    return static_cast<std::int64_t>(negative ? 0 - m : m);
}

// Int64Text's text, in both forms, and "$" with the sixteen hex digits read back to v.
void CheckWritersReadBack(std::int64_t v) {
    char buf[numtext::kInt64TextMax];
    const std::size_t n = numtext::Int64Text(v, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kInt64TextMax);
    const std::string_view text(buf, n);
    FUZZ_CHECK(numtext::Int64Text(v) == text);
    FUZZ_CHECK(numtext::ReadInt64(text) == v);

    char hex[17] = {'$'};
    numtext::HexDigits16(static_cast<std::uint64_t>(v), hex + 1);
    FUZZ_CHECK(numtext::HexDigits(static_cast<std::uint64_t>(v), 16) ==
               std::string_view(hex + 1, 16));
    FUZZ_CHECK(numtext::ReadInt64(std::string_view(hex, 17)) == v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    // Two fallbacks tell a refusal from an accepted text that happens to equal one.
    constexpr std::int64_t kFallbackA = 0x5A5A5A5A5A5A5A5A;
    constexpr std::int64_t kFallbackB = -0x5A5A5A5A5A5A5A5A;
    const std::optional<std::int64_t> read = numtext::ReadInt64(text);
    FUZZ_CHECK(numtext::ReadInt64(text, kFallbackA) == read.value_or(kFallbackA));
    FUZZ_CHECK(numtext::ReadInt64(text, kFallbackB) == read.value_or(kFallbackB));
    FUZZ_CHECK(read == ModelReadInt64(text));

    if (read)
        CheckWritersReadBack(*read);
    // The first eight bytes as a value reach every integer, not only those a text names.
    if (size >= 8) {
        std::int64_t v;
        std::memcpy(&v, data, 8);
        CheckWritersReadBack(v);
    }
    return 0;
}
