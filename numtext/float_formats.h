#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Binary floating formats narrower than binary64, and binary64 itself, described by their
// field widths: the pattern sits in the low bits of a 64-bit word, sign at the top of it.
namespace numtext {

// The formats in the order every list shows them (quadra-cli's --as, its messages): each
// enumerator's value is its row in kFloatFormats.
enum class FloatFormat { f32, f16, bf16, e5m2, e4m3, f64 };

struct FloatLayout {
    int exponentBits;
    int fractionBits;
    // Without infinities the all-ones exponent holds normal numbers, and only the all-ones
    // pattern (either sign) is a not-a-number.
    bool infinities;

    constexpr int Width() const { return 1 + exponentBits + fractionBits; }
    constexpr int Bias() const { return (1 << (exponentBits - 1)) - 1; }
    constexpr std::uint32_t ExponentMax() const { return (1u << exponentBits) - 1; }
    constexpr std::uint64_t FractionMask() const { return (std::uint64_t{1} << fractionBits) - 1; }
    constexpr std::uint64_t MagnitudeMask() const {
        return (std::uint64_t{1} << (Width() - 1)) - 1;
    }
    constexpr std::uint64_t SignMask() const { return std::uint64_t{1} << (Width() - 1); }
    constexpr std::uint64_t PatternMask() const { return SignMask() | MagnitudeMask(); }
    // The first magnitude past the largest finite one: the infinity, or the not-a-number.
    constexpr std::uint64_t OverflowMagnitude() const {
        return infinities ? std::uint64_t{ExponentMax()} << fractionBits : MagnitudeMask();
    }
    constexpr std::uint64_t QuietNan() const {
        return infinities ? OverflowMagnitude() | (std::uint64_t{1} << (fractionBits - 1))
                          : MagnitudeMask();
    }
};

// A format's row: its key, the name quadra-cli's --as and the lanes' texts give it, and its
// fields. Every conversion follows from the layout; a format of 16 bits or fewer has its
// shortest texts worked out once into a table of its own.
struct FloatFormatRow {
    FloatFormat format;
    std::string_view key;
    FloatLayout layout;
};

inline constexpr std::array<FloatFormatRow, 6> kFloatFormats = {{
    {FloatFormat::f32, "f32", {8, 23, true}},
    {FloatFormat::f16, "f16", {5, 10, true}},
    {FloatFormat::bf16, "bf16", {8, 7, true}},
    {FloatFormat::e5m2, "e5m2", {5, 2, true}},
    {FloatFormat::e4m3, "e4m3", {4, 3, false}},
    {FloatFormat::f64, "f64", {11, 52, true}},
}};

// Whether a format is the table's last row: a switch without default, so that -Wswitch names
// an enumerator added without its row, and the static_assert below a row left out.
constexpr bool IsLastFloatFormat(FloatFormat format) noexcept {
    switch (format) {
    case FloatFormat::f64:
        return true;
    case FloatFormat::f32:
    case FloatFormat::f16:
    case FloatFormat::bf16:
    case FloatFormat::e5m2:
    case FloatFormat::e4m3:
        return false;
    }
    return false;
}
static_assert([] {
    for (std::size_t i = 0; i < kFloatFormats.size(); ++i)
        if (static_cast<std::size_t>(kFloatFormats[i].format) != i)
            return false;
    return IsLastFloatFormat(kFloatFormats.back().format);
}());

constexpr const FloatFormatRow &FormatRow(FloatFormat format) noexcept {
    return kFloatFormats[static_cast<std::size_t>(format)];
}
constexpr FloatLayout LayoutOf(FloatFormat format) noexcept {
    return FormatRow(format).layout;
}
constexpr std::string_view FloatFormatKey(FloatFormat format) noexcept {
    return FormatRow(format).key;
}
// The format of a key ("f32", ...), nullopt for any other text.
constexpr std::optional<FloatFormat> FloatFormatOfKey(std::string_view key) noexcept {
    for (const FloatFormatRow &row : kFloatFormats)
        if (row.key == key)
            return row.format;
    return std::nullopt;
}

enum class FloatClass { Zero, Subnormal, Normal, Infinity, Nan };

// The fields of a pattern (the bits above the format's width are ignored).
struct FloatFields {
    bool negative;
    std::uint32_t exponent; // the biased field
    std::uint64_t fraction;
    FloatClass kind;
};
FloatFields FieldsOf(FloatFormat format, std::uint64_t bits) noexcept;

// The same value in binary64, exactly: every narrower format's values are binary64 values.
// A not-a-number becomes binary64's quiet not-a-number of its sign.
std::uint64_t WidenedToBinary64(FloatFormat format, std::uint64_t bits) noexcept;

// Correctly rounded (ties to even); the format's bits in the low bits; nullopt if refused.
// Reads "[+-]digits[.digits][e[+-]digits]" (or ".digits" for the digits before the
// exponent), "inf", "infinity" and "nan" in any case after an optional sign, of any length.
// A value that rounds past the largest finite one gives the infinity of its sign, and the
// not-a-number where the format has no infinity; "nan" gives the quiet not-a-number.
std::optional<std::uint64_t> ReadFloat(FloatFormat format, std::string_view text) noexcept;

// "-1.1754942e-38" and "-1.7976931348623157e+308": the shortest texts need no more.
inline constexpr std::size_t kFloatShortestMax = 24;

// The fewest significant digits that ReadFloat reads back to the same pattern, the closest
// to the value among those, laid out as std::to_chars lays out a shortest text; "0", "-0",
// "+Inf", "-Inf", and "Nan" for every not-a-number.
std::size_t ShortestFloatText(FloatFormat format, std::uint64_t bits, char *out) noexcept;
std::string ShortestFloatText(FloatFormat format, std::uint64_t bits);

// Every digit of the exact value, as ExactText writes a binary64.
std::string ExactFloatText(FloatFormat format, std::uint64_t bits);

} // namespace numtext
