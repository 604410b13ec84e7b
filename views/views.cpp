#include "views.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"

#include <array>
#include <cstring>

namespace views {
namespace {

using numtext::Binary64;

// Each byte takes ten columns of the binary line (four digits, a space, four digits, a
// space); the hex pair sits over the byte's last two digits, columns 8 and 9 of the ten.
constexpr std::size_t kByteColumns = 10;
constexpr std::size_t kHexPairOffset = 7;
static_assert(kHexLineLength == 7 * kByteColumns + kHexPairOffset + 2);
static_assert(kBinaryLineLength == 8 * kByteColumns);
static_assert(kBoxValueRoom >= 2 + numtext::kInt64TextMax);

std::string Boxed(std::string_view name, const std::string &value) {
    std::string text(name);
    text += '\n';
    text += value;
    return text;
}

// A text of at most kBoxValueRoom bytes from its buffer form.
std::string ValueText(std::uint64_t pattern, std::size_t (*writer)(std::uint64_t, char *)) {
    char text[kBoxValueRoom];
    return std::string(text, writer(pattern, text));
}

// The eight binary digits of each byte value, most significant first.
constexpr auto kByteDigits = [] {
    std::array<std::array<char, 8>, 256> digits{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        for (std::size_t i = 0; i < 8; ++i)
            digits[byte][i] = static_cast<char>('0' + ((byte >> (7 - i)) & 1));
    return digits;
}();

} // namespace

std::string HexLine(std::uint64_t pattern) {
    std::string line(kHexLineLength, ' ');
    HexLine(pattern, line.data());
    return line;
}

void HexLine(std::uint64_t pattern, char *out) noexcept {
    char digits[16];
    numtext::HexDigits16(pattern, digits);
    std::memset(out, ' ', kHexLineLength);
    for (std::size_t k = 0; k < 8; ++k)
        std::memcpy(out + kByteColumns * k + kHexPairOffset, digits + 2 * k, 2);
}

std::string BinaryLine(std::uint64_t pattern) {
    std::string line(kBinaryLineLength, ' ');
    BinaryLine(pattern, line.data());
    return line;
}

void BinaryLine(std::uint64_t pattern, char *out) noexcept {
    // Byte k's ten columns: its first four digits, a space, the last four, a space.
    std::memset(out, ' ', kBinaryLineLength);
    for (std::size_t k = 0; k < 8; ++k) {
        const auto &digits = kByteDigits[(pattern >> (56 - 8 * k)) & 0xFF];
        std::memcpy(out + kByteColumns * k, digits.data(), 4);
        std::memcpy(out + kByteColumns * k + 5, digits.data() + 4, 4);
    }
}

void BinaryDigits(std::uint64_t pattern, char *out) noexcept {
    for (std::size_t k = 0; k < 8; ++k)
        std::memcpy(out + 8 * k, kByteDigits[(pattern >> (56 - 8 * k)) & 0xFF].data(), 8);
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
    std::string name = "Bit " + index + " : " + field + " ; poids 2^" + index;
    if (bit == 63)
        name += " (non signé) ou -2^63 (signé)";
    return name;
}

std::string BitSpokenName(std::uint64_t pattern, int bit) {
    const char *field = bit == 63                        ? "signe"
                        : bit >= Binary64::kFractionBits ? "exposant"
                                                         : "mantisse";
    return "bit " + std::to_string(bit) + ", " + field + ", " +
           (((pattern >> bit) & 1) ? "1" : "0");
}

std::string SignValue(std::uint64_t pattern) {
    return ValueText(pattern, SignValue);
}

std::string ExponentValue(std::uint64_t pattern) {
    return ValueText(pattern, ExponentValue);
}

std::string FractionValue(std::uint64_t pattern) {
    return ValueText(pattern, FractionValue);
}

std::size_t SignValue(std::uint64_t pattern, char *out) noexcept {
    out[0] = Binary64::Sign(pattern) ? '1' : '0';
    return 1;
}

std::size_t ExponentValue(std::uint64_t pattern, char *out) noexcept {
    const std::uint32_t e = Binary64::Exponent(pattern);
    if (e == Binary64::kExponentMax) {
        constexpr std::string_view kOutOfRange = "Hors gamme";
        std::memcpy(out, kOutOfRange.data(), kOutOfRange.size());
        return kOutOfRange.size();
    }
    // Every other field, zeros and subnormals included, is shown unbiased the same way.
    out[0] = '2';
    out[1] = '^';
    return 2 + numtext::Int64Text(static_cast<std::int64_t>(e) - Binary64::kBias, out + 2);
}

std::size_t FractionValue(std::uint64_t pattern, char *out) noexcept {
    const std::uint64_t f = Binary64::Fraction(pattern);
    if (Binary64::Exponent(pattern) == Binary64::kExponentMax) {
        const std::string_view text = f != 0                    ? "Not a Number"
                                      : Binary64::Sign(pattern) ? "- oo"
                                                                : "+ oo";
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    // The 52 fraction bits as one decimal integer, not as a binary fraction.
    out[0] = '1';
    out[1] = '.';
    return 2 + numtext::Int64Text(static_cast<std::int64_t>(f), out + 2);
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
