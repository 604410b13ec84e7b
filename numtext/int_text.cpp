#include "int_text.h"

#include <array>
#include <bit>
#include <cstring>

namespace numtext {
namespace {

// Longest text ReadInt64 looks at; longer ones are refused unread.
constexpr std::size_t kReadLimit = 255;

constexpr std::uint64_t kInt64Max = 0x7FFFFFFFFFFFFFFF;

constexpr unsigned char kNotADigit = 0xFF;

// Digit value of every byte in bases up to 16: "0"-"9", "A"-"F", "a"-"f"; kNotADigit
// for everything else, bytes from 128 up included.
constexpr std::array<unsigned char, 256> kDigitValue = [] {
    std::array<unsigned char, 256> table{};
    for (auto &value : table)
        value = kNotADigit;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<unsigned char>(c - 'a' + 10);
    return table;
}();

constexpr char kHexDigit[] = "0123456789ABCDEF";

// "00", "01", ..., "99": the writer makes two digits per division by 100.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> table{};
    for (int i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

// 10^0 .. 10^19, the powers of ten a 64-bit number can reach.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> table{};
    std::uint64_t power = 1;
    for (auto &entry : table) {
        entry = power;
        power *= 10; // wraps harmlessly after the last entry
    }
    return table;
}();

// A NUL byte ends the text, so every scan stops at it as it stops at the end.
inline bool AtEnd(const char *p, const char *end) {
    return p == end || *p == '\0';
}

inline const char *SkipZeros(const char *p, const char *end) {
    while (p != end && *p == '0')
        ++p;
    return p;
}

// Decimal digits up to the end of the text. Leading zeros are skipped; after them 19
// digits always fit in 64 bits (10^19 - 1 < 2^64) and a twentieth is over every decimal
// limit, so the loop needs no overflow check and the limit is checked once at the end.
inline bool ReadDecimal(const char *p, const char *end, std::uint64_t limit, std::uint64_t &out) {
    const char *const first = p;
    p = SkipZeros(p, end);
    const char *const stop = end - p > 19 ? p + 19 : end;
    std::uint64_t m = 0;
    for (; p != stop; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9)
            break;
        m = m * 10 + d;
    }
    // Whatever stopped the loop short of the end refuses the text: a byte that is no
    // digit, or a twentieth significant digit.
    if (!AtEnd(p, end) || p == first || m > limit)
        return false;
    out = m;
    return true;
}

// Digits of Bits bits each (hex 4, octal 3, binary 1), up to the end of the text. Any
// magnitude up to 2^64 - 1 is taken. 64 / Bits significant digits always fit; octal
// takes a twenty-second one when the first 21 leave its top three bits free.
template <int Bits> inline bool ReadPowerOfTwo(const char *p, const char *end, std::uint64_t &out) {
    constexpr unsigned kBase = 1u << Bits;
    constexpr std::ptrdiff_t kFitting = 64 / Bits;
    const char *const first = p;
    p = SkipZeros(p, end);
    const char *const stop = end - p > kFitting ? p + kFitting : end;
    std::uint64_t m = 0;
    for (; p != stop; ++p) {
        const unsigned d = kDigitValue[static_cast<unsigned char>(*p)];
        if (d >= kBase)
            break;
        m = (m << Bits) | d;
    }
    if constexpr (64 % Bits != 0) {
        if (p != end) {
            const unsigned d = kDigitValue[static_cast<unsigned char>(*p)];
            if (d < kBase) {
                if (m >> (64 - Bits) != 0)
                    return false;
                m = (m << Bits) | d;
                ++p;
            }
        }
    }
    if (!AtEnd(p, end) || p == first)
        return false;
    out = m;
    return true;
}

// The whole reader; false for a refused text.
inline bool Read(std::string_view text, std::int64_t &value) {
    if (text.size() > kReadLimit)
        return false;
    const char *p = text.data();
    const char *const end = p + text.size();

    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end)
        return false;

    std::uint64_t m = 0;
    bool ok = false;
    switch (*p) {
    case '$':
    case 'x':
    case 'X':
        ok = ReadPowerOfTwo<4>(p + 1, end, m);
        break;
    case '&':
        ok = ReadPowerOfTwo<3>(p + 1, end, m);
        break;
    case '%':
        ok = ReadPowerOfTwo<1>(p + 1, end, m);
        break;
    case '0':
        // "0x" is a prefix even with no digit after it, so "0x" alone is refused.
        if (end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
            ok = ReadPowerOfTwo<4>(p + 2, end, m);
            break;
        }
        [[fallthrough]];
    default:
        // 2^63 itself is allowed after "-", where it stands for the smallest integer.
        ok = ReadDecimal(p, end, kInt64Max + negative, m);
        break;
    }
    if (!ok)
        return false;
    // Negation modulo 2^64, and the pattern read as two's complement.
    value = static_cast<std::int64_t>(negative ? 0 - m : m);
    return true;
}

// Number of decimal digits of m, 1 for 0. 1233 / 4096 is log10(2) closely enough that
// t = floor(bits * log10 2) for every bit count up to 64, and m lies in [10^(t-1), 10^(t+1)).
inline std::size_t DecimalLength(std::uint64_t m) {
    const int bits = std::bit_width(m | 1);
    const std::size_t t = static_cast<std::size_t>(bits * 1233) >> 12;
    return t + ((m | 1) >= kPowersOfTen[t]);
}

// Writes m's digits so that the last one lands at end[-1].
inline void WriteDigitsBackwards(std::uint64_t m, char *end) {
    while (m >= 100) {
        const auto pair = static_cast<unsigned>(m % 100);
        m /= 100;
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * pair], 2);
    }
    if (m >= 10) {
        std::memcpy(end - 2, &kDigitPairs[2 * m], 2);
    } else {
        end[-1] = static_cast<char>('0' + m);
    }
}

} // namespace

std::optional<std::int64_t> ReadInt64(std::string_view text) noexcept {
    std::int64_t value;
    if (Read(text, value))
        return value;
    return std::nullopt;
}

std::int64_t ReadInt64(std::string_view text, std::int64_t fallback) noexcept {
    std::int64_t value;
    return Read(text, value) ? value : fallback;
}

std::size_t Int64Text(std::int64_t value, char *out) noexcept {
    // The magnitude as unsigned: 2^63 for the smallest value, which no int64 holds.
    std::uint64_t m = static_cast<std::uint64_t>(value);
    std::size_t sign = 0;
    if (value < 0) {
        m = 0 - m;
        *out = '-';
        sign = 1;
    }
    const std::size_t length = sign + DecimalLength(m);
    WriteDigitsBackwards(m, out + length);
    return length;
}

std::string Int64Text(std::int64_t value) {
    char buffer[kInt64TextMax];
    return std::string(buffer, Int64Text(value, buffer));
}

std::string HexDigits(std::uint64_t pattern, std::int32_t digits) {
    const std::size_t significant = (std::bit_width(pattern | 1) + 3) / 4;
    const std::size_t wanted = digits > 1 ? static_cast<std::size_t>(digits) : 1;
    std::string text(wanted > significant ? wanted : significant, '0');
    for (std::size_t i = text.size(); pattern != 0; pattern >>= 4)
        text[--i] = kHexDigit[pattern & 15];
    return text;
}

void HexDigits16(std::uint64_t pattern, char *out) noexcept {
    for (int i = 15; i >= 0; --i) {
        out[i] = kHexDigit[pattern & 15];
        pattern >>= 4;
    }
}

} // namespace numtext
