#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The representations of one 64-bit pattern as plain texts, shared by the window and the
// command-line tool.
namespace views {

// Each text has a string form and a buffer form; the buffer form writes into out, which
// must hold the room given beside it, and allocates nothing (for a caller that writes many
// texts into one block). Both forms give the same text.

inline constexpr std::size_t kHexLineLength = 79;
inline constexpr std::size_t kBinaryLineLength = 80;

// Sixteen hex digits in byte pairs: seven spaces, then the pairs joined by eight spaces
// (79 characters), so each pair stands over the last two binary digits of its byte.
std::string HexLine(std::uint64_t pattern);
void HexLine(std::uint64_t pattern, char *out) noexcept; // kHexLineLength bytes

// Sixty-four binary digits, a space after every fourth (80 characters, ending in a space).
std::string BinaryLine(std::uint64_t pattern);
void BinaryLine(std::uint64_t pattern, char *out) noexcept; // kBinaryLineLength bytes

// The same sixty-four digits without the spaces, for a reader that wants the bits alone.
inline constexpr std::size_t kBinaryDigitsLength = 64;
void BinaryDigits(std::uint64_t pattern, char *out) noexcept; // kBinaryDigitsLength bytes

// The bit whose digit stands in this column of the binary line (counting from 0), or -1 for
// a group space or a column past the line.
int BinaryLineBit(int column);

// What a bit is in the binary64 layout, for a reader of the binary line, in UTF-8:
// "Bit 52 : exposant, bit 0 sur 11 ; poids 2^52". Bit 63 weighs 2^63 in the unsigned
// reading and -2^63 in the signed one, and its text gives both.
std::string BitName(int bit);

// The short name a screen reader speaks for one bit of the pattern: its index, its binary64
// field and its value ("bit 52, exposant, 1").
std::string BitSpokenName(std::uint64_t pattern, int bit);

// The second lines of the three binary64 boxes: "0" or "1"; "2^-1023" .. "2^1023" or
// "Hors gamme"; "1." and the fraction field in decimal, "Not a Number", "+ oo" or "- oo".
std::string SignValue(std::uint64_t pattern);
std::string ExponentValue(std::uint64_t pattern);
std::string FractionValue(std::uint64_t pattern);

// The room the buffer forms of the three values need: "1." and sixteen digits at the most,
// but the integer writer may use all its room past the "2^" or "1.". They return the length.
inline constexpr std::size_t kBoxValueRoom = 22;
std::size_t SignValue(std::uint64_t pattern, char *out) noexcept;
std::size_t ExponentValue(std::uint64_t pattern, char *out) noexcept;
std::size_t FractionValue(std::uint64_t pattern, char *out) noexcept;

// The names of the three binary64 boxes, the first lines of their texts.
inline constexpr std::string_view kSignLabel = "S";
inline constexpr std::string_view kExponentLabel = "Exposant";
inline constexpr std::string_view kFractionLabel = "Mantisse";

// The box texts: name, a line feed, value ("S\n0", "Exposant\n2^0", "Mantisse\n1.0").
std::string SignBox(std::uint64_t pattern);
std::string ExponentBox(std::uint64_t pattern);
std::string FractionBox(std::uint64_t pattern);

struct Flags {
    bool CF, OF, ZF, SF;

    friend bool operator==(const Flags &, const Flags &) = default;
};

// Flags of the 64-bit addition a + b.
Flags SumFlags(std::int64_t a, std::int64_t b) noexcept;

// "  CF = 0, OF = 0, ZF = 1, SF = 0"
std::string FlagsLine(Flags flags);

} // namespace views
