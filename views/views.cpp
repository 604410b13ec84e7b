#include "views.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"

namespace views {
namespace {

using numtext::Binary64;

// Each byte takes ten columns of the binary line (four digits, a space, four digits, a
// space); the hex pair sits over the byte's last two digits, columns 8 and 9 of the ten.
constexpr std::size_t kByteColumns = 10;
constexpr std::size_t kHexPairOffset = 7;
constexpr std::size_t kHexLineLength = 7 * kByteColumns + kHexPairOffset + 2; // 79
constexpr std::size_t kBinaryLineLength = 8 * kByteColumns;                   // 80

std::string Boxed(std::string_view name, const std::string &value) {
    std::string text(name);
    text += '\n';
    text += value;
    return text;
}

} // namespace

std::string HexLine(std::uint64_t pattern) {
    char digits[16];
    numtext::HexDigits16(pattern, digits);
    std::string line(kHexLineLength, ' ');
    for (std::size_t k = 0; k < 8; ++k) {
        line[kByteColumns * k + kHexPairOffset] = digits[2 * k];
        line[kByteColumns * k + kHexPairOffset + 1] = digits[2 * k + 1];
    }
    return line;
}

std::string BinaryLine(std::uint64_t pattern) {
    std::string line(kBinaryLineLength, ' ');
    // Digit i (bit 63 - i) goes after i / 4 group spaces.
    for (std::size_t i = 0; i < 64; ++i)
        line[i + i / 4] = static_cast<char>('0' + ((pattern >> (63 - i)) & 1));
    return line;
}

int BinaryLineBit(int column) {
    if (column < 0 || column >= static_cast<int>(kBinaryLineLength) || column % 5 == 4)
        return -1;
    return 63 - (column - column / 5); // undoes the group spaces of BinaryLine
}

std::string BitName(int bit) {
    const std::string index = std::to_string(bit);
    std::string field;
    if (bit == 63)
        field = "signe";
    else if (bit >= Binary64::kFractionBits)
        field = "exposant, bit " + std::to_string(bit - Binary64::kFractionBits) + " sur " +
                std::to_string(Binary64::kExponentBits);
    else
        field = "mantisse, bit " + index + " sur " + std::to_string(Binary64::kFractionBits);
    return "Bit " + index + " : " + field + " ; poids 2^" + index;
}

std::string SignValue(std::uint64_t pattern) {
    return Binary64::Sign(pattern) ? "1" : "0";
}

std::string ExponentValue(std::uint64_t pattern) {
    const std::uint32_t e = Binary64::Exponent(pattern);
    if (e == Binary64::kExponentMax)
        return "Hors gamme";
    // Every other field, zeros and subnormals included, is shown unbiased the same way.
    return "2^" + numtext::Int64Text(static_cast<std::int64_t>(e) - Binary64::kBias);
}

std::string FractionValue(std::uint64_t pattern) {
    const std::uint64_t f = Binary64::Fraction(pattern);
    if (Binary64::Exponent(pattern) == Binary64::kExponentMax) {
        if (f != 0)
            return "Not a Number";
        return Binary64::Sign(pattern) ? "- oo" : "+ oo";
    }
    // The 52 fraction bits as one decimal integer, not as a binary fraction.
    return "1." + numtext::Int64Text(static_cast<std::int64_t>(f));
}

std::string SignBox(std::uint64_t pattern) {
    return Boxed(kSignLabel, SignValue(pattern));
}
std::string ExponentBox(std::uint64_t pattern) {
    return Boxed(kExponentLabel, ExponentValue(pattern));
}
std::string FractionBox(std::uint64_t pattern) {
    return Boxed(kFractionLabel, FractionValue(pattern));
}

Flags SumFlags(std::int64_t a, std::int64_t b) noexcept {
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    const std::uint64_t s = ua + ub;
    // Overflow: s's sign differs from both a's and b's, which then agree.
    return {s < ua, (((ua ^ s) & (ub ^ s)) >> 63) != 0, s == 0, (s >> 63) != 0};
}

std::string FlagsLine(Flags f) {
    std::string line = "  CF = ";
    line += f.CF ? '1' : '0';
    line += ", OF = ";
    line += f.OF ? '1' : '0';
    line += ", ZF = ";
    line += f.ZF ? '1' : '0';
    line += ", SF = ";
    line += f.SF ? '1' : '0';
    return line;
}

} // namespace views
