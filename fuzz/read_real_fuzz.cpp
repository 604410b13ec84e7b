// ReadReal on texts of any bytes and any length, under the window's format ("." and " ") and
// the comma format ("," and "."). Without an exact reference to compare with, it checks the
// relations that must hold between readings: both entry points agree, the two formats read
// mirror-image texts alike, a sign in front only flips the sign bit, the accepted texts are
// exactly those of the grammar, and a plain integer reads exactly.

#include "fuzz_check.h"
#include "numtext/binary64.h"
#include "numtext/number_format.h"
#include "numtext/real_read.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using numtext::Binary64;

constexpr numtext::NumberFormat kDot{'.', ' '};
constexpr numtext::NumberFormat kComma{',', '.'};

// Not-a-numbers with payloads the reader never builds, so neither can pass for a result.
constexpr std::uint64_t kFallbackA = 0x7FF0000000000ABC;
constexpr std::uint64_t kFallbackB = 0xFFF0000000000DEF;

std::optional<std::uint64_t> Read(std::string_view text, const numtext::NumberFormat &format) {
    const std::optional<std::uint64_t> read = numtext::ReadReal(text, format);
    FUZZ_CHECK(numtext::ReadReal(text, kFallbackA, format) == read.value_or(kFallbackA));
    FUZZ_CHECK(numtext::ReadReal(text, kFallbackB, format) == read.value_or(kFallbackB));
    // The only not-a-number the reader makes is the default one.
    if (read && Binary64::IsNan(*read))
        FUZZ_CHECK(*read == Binary64::kDefaultNan);
    return read;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordLetter(char c, std::string_view word, std::size_t i) {
    return c == word[i] || c == static_cast<char>(word[i] ^ 0x20);
}

// Which texts the window's format accepts, restated from the grammar with no regard for
// speed: no space anywhere, bytes up to 32 trimmed at the ends, 1 to 255 bytes left, one
// optional sign, then "Inf" or "Nan" in any case, or digits with an optional "." and an
// optional exponent letter that something must follow (a sign and digits, each optional).
bool ModelAccepts(std::string_view text) {
    if (text.find(' ') != std::string_view::npos)
        return false;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    if (text.empty() || text.size() > 255)
        return false;
    if (text[0] == '+' || text[0] == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (!IsDigit(text[0]) && text[0] != '.' && text[0] != 'e' && text[0] != 'E') {
        for (std::string_view word : {std::string_view("inf"), std::string_view("nan")}) {
            if (text.size() == 3 && IsWordLetter(text[0], word, 0) &&
                IsWordLetter(text[1], word, 1) && IsWordLetter(text[2], word, 2))
                return true;
        }
        return false;
    }
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == text.size())
        return true;
    if ((text[i] != 'e' && text[i] != 'E') || ++i == text.size())
        return false;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i == text.size();
}

// A text of at most 19 digits and nothing else is its integer M times 10^0: no power of ten
// takes part, so the result is M rounded once to 53 bits, ties to even, as the integer-to-
// binary64 conversion of the language rounds it.
void CheckPlainInteger(std::string_view text, std::uint64_t bits) {
    if (text.empty() || text.size() > 19)
        return;
    std::uint64_t m = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return;
        m = 10 * m + static_cast<std::uint64_t>(c - '0');
    }
    FUZZ_CHECK(bits == std::bit_cast<std::uint64_t>(static_cast<double>(m)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view whole(reinterpret_cast<const char *>(data), size);
    // Everything from a NUL byte on is ignored, so the relations below look at what is before.
    const std::string_view text = whole.substr(0, whole.find('\0'));

    const std::optional<std::uint64_t> dot = Read(whole, kDot);
    FUZZ_CHECK(dot == Read(text, kDot));
    // ReadReal tries a short path for usual texts first; it declines or agrees with the full
    // reader on its own.
    const std::uint64_t usual = numtext::internal::ReadUsualReal(whole, kDot);
    FUZZ_CHECK(usual == numtext::kReadRealRefused ||
               usual == numtext::internal::ReadAnyReal(whole, numtext::kReadRealRefused, kDot));
    FUZZ_CHECK(numtext::internal::ReadUsualRealDotSpace(whole) ==
               numtext::internal::ReadUsualReal(whole, numtext::NumberFormat{}));
    FUZZ_CHECK(dot.has_value() == ModelAccepts(text));
    if (dot)
        CheckPlainInteger(text, *dot);

    // Swapping "." and "," swaps the roles of the two marks, which must swap nothing else.
    // A space is the one byte the formats treat apart: the window's refuses it anywhere,
    // the comma format trims it at the ends.
    std::string mirrored(whole);
    for (char &c : mirrored)
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    const std::optional<std::uint64_t> comma = Read(mirrored, kComma);
    if (text.find(' ') == std::string_view::npos)
        FUZZ_CHECK(comma == dot);

    // A text that starts a number unsigned reads the same after "+", and with the sign bit
    // flipped after "-", as long as the sign still fits in 255 bytes.
    if (!text.empty() && text.size() <= 254 &&
        (IsDigit(text[0]) || text[0] == '.' || text[0] == 'e' || text[0] == 'E')) {
        const std::optional<std::uint64_t> plus = Read("+" + std::string(text), kDot);
        const std::optional<std::uint64_t> minus = Read("-" + std::string(text), kDot);
        FUZZ_CHECK(plus == dot);
        FUZZ_CHECK(minus.has_value() == dot.has_value());
        if (dot)
            FUZZ_CHECK(*minus == (*dot ^ Binary64::kSignMask));
    }
    return 0;
}
