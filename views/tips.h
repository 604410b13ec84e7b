#pragma once

#include "numtext/number_format.h"
#include "views.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The window's tooltips and the texts of its Copy menu, as plain UTF-8 French texts.
namespace views {

// The exact value as a tooltip shows it: positional and wrapped into lines of kTipLineWidth
// characters while it has at most kTipExactLength characters; longer, in scientific form
// ("4.9406…e-324") with its digits cut at kTipExactDigits and an ellipsis.
inline constexpr std::size_t kTipLineWidth = 64;
inline constexpr std::size_t kTipExactLength = 320;
inline constexpr std::size_t kTipExactDigits = 300;
std::string WrappedExact(std::string_view exact, std::size_t digits = kTipExactDigits);

// Lines of kTipLineWidth characters, for texts of digits that have no spaces to break at.
std::string Wrapped(std::string_view text);

// Integer entry: "Entier non signé : …" and "Octal : …".
std::string IntegerTip(std::uint64_t pattern);

// Double entry: exact value, shortest and round-trip texts (with a word when the shortest
// text would be read back to other bits by this entry), hex float, and both neighbours with
// their gaps to the value.
std::string DoubleTip(std::uint64_t pattern, const numtext::NumberFormat &format);

// Hex line: the eight bytes in memory order, lowest address first (little-endian).
std::string HexTip(std::uint64_t pattern);

// Sign box: the sign bit's value, and what it does to each reading of the pattern.
std::string SignTip(std::uint64_t pattern);

// Exponent box: the biased field, the unbiased exponent and the class of the value.
std::string ExponentTip(std::uint64_t pattern);

// Fraction box: the fraction field in 13 hex digits and the implicit leading bit.
std::string FractionTip(std::uint64_t pattern);

// Flags line: the sum of value and addend (signed, unsigned, hex), each flag's value as a
// statement of what it says of that sum ("ZF = 0 : résultat non nul"), and which conditional
// jumps the sum takes.
std::string FlagsTip(std::int64_t value, std::int64_t addend);

// The items of the Copy menu, in menu order; `text` is empty where the reading does not exist
// (a round-trip text for a not-a-number).
struct CopyItem {
    std::string_view label;
    std::optional<std::string> text;
};
inline constexpr std::size_t kCopyItems = 11;
std::array<CopyItem, kCopyItems> CopyItems(std::uint64_t pattern,
                                           const numtext::NumberFormat &format);

} // namespace views
