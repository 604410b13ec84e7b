#pragma once

#include <cstdint>
#include <string_view>

// Reading a 64-bit pattern from text as people copy it from a debugger, a hex dump, a C file
// or a calculator, whatever its form.
namespace numtext {

// Why a text names no pattern.
enum class PatternRefusal : unsigned char {
    None,
    Empty,         // nothing but blanks
    SeveralLines,  // a line break inside the text
    MemoryLine,    // "x: y" where x is no address, or nothing follows the colon
    SignedPattern, // a sign before hex or binary digits
    NoDigits,      // a prefix with no digits after it
    Separator,     // a separator at either end of the digits, or two in a row
    HexDigit,      // a character that is no hex digit after a hex prefix
    BinaryDigit,   // a digit other than 0 and 1 after a binary prefix
    TooWide,       // hex or binary digits worth more than 64 bits
    BareHexLength, // hex digits without a prefix, but not sixteen of them
    IntegerRange,  // a decimal integer below -2^63 or above 2^64 - 1
    HexFloat,      // "0x" with "." or "p" that is no hexadecimal floating text
    Real,          // a decimal real that does not read
    Unknown,       // none of the forms
};

struct PatternReading {
    std::uint64_t pattern = 0;
    PatternRefusal refusal = PatternRefusal::None;

    constexpr bool Accepted() const { return refusal == PatternRefusal::None; }
};

// Reads, after blanks at both ends are dropped:
// - hex after "$", "0x" or "x" (any case), or sixteen hex digits without one (with a letter
//   among them, or they are a decimal integer; "0B10101010101010" is hex, not binary);
// - binary after "0b" or "%", or sixty-four 0 and 1 digits without one;
//   in both, one of " ", "_", "'", ":" may stand between two digits, and a C suffix
//   (U, L, UL, LU, LL, ULL, LLU in any case) may follow;
// - eight two-digit hex bytes (each may have "0x") apart by blanks, in memory order,
//   lowest address first, on a little-endian machine: "9a 99 99 99 99 99 b9 3f" is
//   0x3FB999999999999A;
// - a hexadecimal floating text, "-0x1.999999999999ap-4", correctly rounded;
// - a decimal integer from -2^63 to 2^64 - 1 (two's complement below zero, the unsigned
//   pattern above 2^63 - 1), with an optional C suffix; a text of decimal digits only is
//   always this, sixteen digits long or not; a zero after "-" ("-0") is the double's
//   negative zero, since no integer has one;
// - a decimal real with "." or an exponent, "inf", "infinity" and "nan" in any case after an
//   optional sign: correctly rounded to binary64, as ReadFloat reads it;
// - a debugger's memory line, "0x7ffe5fa0:\t0x3fb999999999999a" (an address, maybe
//   "<symbol+8>" after it, a colon and a blank), read as the text after the colon.
// Allocates nothing; any length.
PatternReading ReadPattern(std::string_view text) noexcept;

} // namespace numtext
