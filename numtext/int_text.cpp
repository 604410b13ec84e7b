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

// Reads p[0..7] as eight decimal digits at once when they all are, the first the most
// significant. The bytes are loaded with the first one lowest; once '0' is taken from each,
// neighbouring lanes are combined pairwise (d0 * 10 + d1, then by 100, then by 10^4), and
// no lane ever exceeds its width, so no product carries into the next lane.
inline bool EightDigits(const char *p, std::uint64_t &value) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so (0x30..0x39).
    // Adding 6 can carry out of a byte only if its high nibble is already wrong.
    constexpr std::uint64_t kNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    if ((v & kNibbles) != kZeros || ((v + 0x0606060606060606) & kNibbles) != kZeros)
        return false;
    v -= kZeros;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    value = (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
    return true;
}

// Reads p[0..7] as eight hexadecimal digits at once when they all are. A byte below 128
// is at least lo when adding 128 - lo sets its top bit, and at most hi when adding
// 127 - hi leaves it clear; neither sum carries into the next byte. Digit values are the
// low nibble, plus 9 for the letters (bit 6 set); the lanes then combine as in EightDigits.
inline bool EightHexDigits(const char *p, std::uint64_t &value) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x80 * kOnes;
    if ((v & kTops) != 0)
        return false;
    const auto in_range = [](std::uint64_t x, std::uint64_t lo, std::uint64_t hi) {
        return (x + (0x80 - lo) * kOnes) & ~(x + (0x7F - hi) * kOnes) & kTops;
    };
    const std::uint64_t lower = v | 0x20 * kOnes;
    if ((in_range(v, '0', '9') | in_range(lower, 'a', 'f')) != kTops)
        return false;
    v = (v & 0x0F * kOnes) + ((v >> 6) & kOnes) * 9;
    v = ((v << 4) + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = ((v << 8) + (v >> 16)) & 0x0000FFFF0000FFFF;
    value = ((v << 16) + (v >> 32)) & 0xFFFFFFFF;
    return true;
}

// The integer of magnitude m: m's pattern, or after "-" its negation modulo 2^64, read as
// two's complement.
inline std::int64_t Signed(std::uint64_t m, bool negative) {
    return static_cast<std::int64_t>(negative ? 0 - m : m);
}

// The reader's steps below return the integer read, or the caller's fallback for a
// refused text. Passing the fallback down, rather than a flag with the value, keeps the
// result in one register and lets every step end in a tail call.

// Decimal digits from p to stop appended to m, after which the text must end and m be
// within the limit: 2^63 - 1, or 2^63 after "-". Whatever stops the loop short of the end
// refuses the text: a byte that is no digit, or a twentieth significant digit.
[[gnu::always_inline]] inline std::int64_t FinishDecimal(const char *p, const char *stop,
                                                         const char *end, std::uint64_t m,
                                                         bool negative, std::int64_t fallback) {
    for (; p != stop; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9)
            break;
        m = m * 10 + d;
    }
    if (!AtEnd(p, end) || m > kInt64Max + negative)
        return fallback;
    return Signed(m, negative);
}

// A text of nineteen digits or more, the length of most 64-bit values: the first sixteen
// eight at a time. Out of line, so that short texts do not pay for its registers. Shorter texts do
// not come here, as a length-dependent branch would cost texts of mixed lengths more than
// it saves.
[[gnu::noinline]] std::int64_t ReadLongDecimal(const char *p, const char *stop, const char *end,
                                               bool negative, std::int64_t fallback) {
    std::uint64_t high, low;
    if (!EightDigits(p, high) || !EightDigits(p + 8, low))
        return FinishDecimal(p, stop, end, 0, negative, fallback);
    return FinishDecimal(p + 16, stop, end, high * 100000000 + low, negative, fallback);
}

// Decimal digits from a significant one (not a leading zero) to the end of the text.
// 19 digits always fit in 64 bits (10^19 - 1 < 2^64) and a twentieth is over every
// decimal limit, so no step checks for overflow and the limit is checked once at the end.
[[gnu::always_inline]] inline std::int64_t ReadDecimal(const char *p, const char *end,
                                                       bool negative, std::int64_t fallback) {
    const char *const stop = end - p > 19 ? p + 19 : end;
    if (stop - p == 19)
        return ReadLongDecimal(p, stop, end, negative, fallback);
    return FinishDecimal(p, stop, end, 0, negative, fallback);
}

// Digits of Bits bits each (hex 4, octal 3, binary 1) from just after the prefix to the
// end of the text; there must be at least one. Any magnitude up to 2^64 - 1 is taken.
// 64 / Bits significant digits always fit; octal takes a twenty-second one when the first
// 21 leave its top three bits free.
template <int Bits>
inline std::int64_t ReadPowerOfTwo(const char *p, const char *end, bool negative,
                                   std::int64_t fallback) {
    constexpr unsigned kBase = 1u << Bits;
    constexpr std::ptrdiff_t kFitting = 64 / Bits;
    const char *const first = p;
    if (end - p > kFitting)
        p = SkipZeros(p, end);
    const char *const stop = end - p > kFitting ? p + kFitting : end;
    std::uint64_t m = 0;
    if constexpr (Bits == 4) {
        std::uint64_t high, low;
        if (stop - p == 16 && EightHexDigits(p, high) && EightHexDigits(p + 8, low)) {
            m = high << 32 | low;
            p = stop;
        }
    }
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
                    return fallback;
                m = (m << Bits) | d;
                ++p;
            }
        }
    }
    if (!AtEnd(p, end) || p == first)
        return fallback;
    return Signed(m, negative);
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What follows the sign when it does not begin with a significant decimal digit: leading
// zeros or a base prefix. Out of line so the usual path stays small.
[[gnu::noinline]] std::int64_t ReadOtherForms(const char *p, const char *end, bool negative,
                                              std::int64_t fallback) {
    switch (*p) {
    case '0':
        // "0x" is a prefix even with no digit after it, so "0x" alone is refused.
        if (end - p >= 2 && (p[1] == 'x' || p[1] == 'X'))
            return ReadPowerOfTwo<4>(p + 2, end, negative, fallback);
        return ReadDecimal(SkipZeros(p, end), end, negative, fallback);
    case '$':
    case 'x':
    case 'X':
        return ReadPowerOfTwo<4>(p + 1, end, negative, fallback);
    case '&':
        return ReadPowerOfTwo<3>(p + 1, end, negative, fallback);
    case '%':
        return ReadPowerOfTwo<1>(p + 1, end, negative, fallback);
    default:
        return fallback; // no digit, no prefix: a NUL, a blank or a second sign included
    }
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

std::int64_t ReadInt64(std::string_view text, std::int64_t fallback) noexcept {
    if (text.size() > kReadLimit)
        return fallback;
    const char *p = text.data();
    const char *const end = p + text.size();
    // A text that begins with a significant digit has no blank, sign or prefix: the usual
    // text, read at once.
    if (p != end && static_cast<unsigned char>(*p) - unsigned{'1'} < 9)
        return ReadDecimal(p, end, false, fallback);

    while (p != end && IsBlank(*p))
        ++p;
    if (p == end)
        return fallback;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    if (p == end)
        return fallback;

    if (static_cast<unsigned char>(*p) - unsigned{'1'} < 9)
        return ReadDecimal(p, end, negative, fallback);
    return ReadOtherForms(p, end, negative, fallback);
}

std::optional<std::int64_t> ReadInt64(std::string_view text) noexcept {
    // Only a refused text gives back a fallback other than its own value, so a second
    // reading with another fallback settles the one ambiguous result.
    constexpr std::int64_t kFirst = INT64_MIN, kSecond = 0;
    const std::int64_t value = ReadInt64(text, kFirst);
    if (value != kFirst || ReadInt64(text, kSecond) == kFirst)
        return value;
    return std::nullopt;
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
