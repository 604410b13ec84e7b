#pragma once

// The integer reading rules written as directly as possible, one digit at a time with an
// exact limit check and no speed tricks: a second reading to compare ReadInt64 with, so that
// a fast path which skips a rule shows up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace test_support {

inline std::optional<std::int64_t> LiteralReadInt64(std::string_view text) {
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

} // namespace test_support
