#include "int_text.h"

#include "detail/arithmetic.h"
#include "internal/string_form.h"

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

// A NUL byte ends the text, so every scan stops at it as it stops at the end.
inline bool AtEnd(const char *p, const char *end) {
    return p == end || *p == '\0';
}

inline const char *SkipZeros(const char *p, const char *end) {
    while (p != end && *p == '0')
        ++p;
    return p;
}

using internal::AreEightDigits;
using internal::EightDigitsValue;
using internal::kEachByte;
using internal::LoadBytes;
using internal::ShiftInZeroDigits;

using internal::kZeroDigitLanes;

// The top bit of every byte lane.
constexpr std::uint64_t kTopBits = 0x80 * kEachByte;

// The n bytes at p, n from 1 to 16, right-aligned in sixteen lanes (high's eight, then
// low's) behind "0" bytes: read as sixteen digits, the lanes have the value of the n.
// No load reaches past p + n: a head from p and a tail ending at p + n overlap, and a byte
// loaded twice lands in the same lane both times.
inline void LoadSixteenLanes(const char *p, std::size_t n, std::uint64_t &high,
                             std::uint64_t &low) {
    if (n >= 8) {
        high = ShiftInZeroDigits(LoadBytes(p, 8), 16 - n);
        low = LoadBytes(p + n - 8, 8);
        return;
    }
    high = kZeroDigitLanes;
    if (n >= 4) {
        low = ShiftInZeroDigits(LoadBytes(p, 4), 8 - n) | LoadBytes(p + n - 4, 4) << 32;
    } else {
        // The first, middle and last bytes, some of them the same byte when n < 3; the
        // lanes after the n-th are moved out of the word.
        low = ShiftInZeroDigits(
            LoadBytes(p, 1) | LoadBytes(p + n / 2, 1) << 8 | LoadBytes(p + n - 1, 1) << 16, 8 - n);
    }
}

// The top bit of each byte of v that is no hex digit. With the top bits cleared, a byte is
// at least lo when adding 128 - lo sets its top bit and at most hi when adding 127 - hi
// leaves it clear, and neither sum carries into the next byte; bytes from 128 up are no
// digits.
inline std::uint64_t NonHexLanes(std::uint64_t v) {
    const std::uint64_t low = v & ~kTopBits;
    const auto inRange = [](std::uint64_t x, std::uint64_t lo, std::uint64_t hi) {
        return (x + (0x80 - lo) * kEachByte) & ~(x + (0x7F - hi) * kEachByte);
    };
    const std::uint64_t digits = inRange(low, '0', '9') | inRange(low | 0x20 * kEachByte, 'a', 'f');
    return ~(digits & ~v) & kTopBits;
}

// Eight hex digits, the first the most significant, as a number. Digit values are the low
// nibble, plus 9 for letters (bit 6 set); neighbouring lanes are then combined pairwise, and
// no lane ever exceeds its width.
inline std::uint64_t HexLanesValue(std::uint64_t v) {
    v = (v & 0x0F * kEachByte) + ((v >> 6) & kEachByte) * 9;
    v = ((v << 4) + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = ((v << 8) + (v >> 16)) & 0x0000FFFF0000FFFF;
    return ((v << 16) + (v >> 32)) & 0xFFFFFFFF;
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

// A text of seventeen digits or more: the first sixteen eight at a time. Out of line, so
// that shorter texts do not pay for its registers.
[[gnu::noinline]] std::int64_t ReadLongDecimal(const char *p, const char *stop, const char *end,
                                               bool negative, std::int64_t fallback) {
    const std::uint64_t high = LoadBytes(p, 8), low = LoadBytes(p + 8, 8);
    if (!AreEightDigits(high) || !AreEightDigits(low))
        return FinishDecimal(p, stop, end, 0, negative, fallback);
    const std::uint64_t m = EightDigitsValue(high) * 100000000 + EightDigitsValue(low);
    return FinishDecimal(p + 16, stop, end, m, negative, fallback);
}

// Decimal digits from a significant one (not a leading zero) to the end of the text.
// 19 digits always fit in 64 bits (10^19 - 1 < 2^64) and a twentieth is over every
// decimal limit, so no step checks for overflow and the limit is checked once at the end.
// Up to sixteen digits are read at once and are always within the limit; a NUL or a byte
// that is no digit among them sends the text to the digit-by-digit reading.
[[gnu::always_inline]] inline std::int64_t ReadDecimal(const char *p, const char *end,
                                                       bool negative, std::int64_t fallback) {
    const auto n = static_cast<std::size_t>(end - p);
    if (n - 1 < 4) // up to four digits, one by one costs fewer steps than the lanes
        return FinishDecimal(p, end, end, 0, negative, fallback);
    if (n - 1 < 16) {
        std::uint64_t high, low;
        LoadSixteenLanes(p, n, high, low);
        if (AreEightDigits(high) && AreEightDigits(low)) {
            if (n <= 8) // high is all "0"
                return Signed(EightDigitsValue(low), negative);
            return Signed(EightDigitsValue(high) * 100000000 + EightDigitsValue(low), negative);
        }
        return FinishDecimal(p, end, end, 0, negative, fallback);
    }
    if (n == 0)
        return 0; // leading zeros up to the end
    return ReadLongDecimal(p, n > 19 ? p + 19 : end, end, negative, fallback);
}

// The value of the n hex digits at p, n from 1 to 16, when all n bytes are digits. No load
// reaches past p + n: a head from p and a tail ending at p + n overlap, and the tail's
// digits beyond the head's are appended to the head's value: in base 16 appending is a
// shift and a mask.
inline bool HexValue(const char *p, std::size_t n, std::uint64_t &m) {
    // head * 16^extra + the last `extra` digits of tail.
    const auto join = [](std::uint64_t head, std::uint64_t tail, std::size_t extra) {
        return head << (4 * extra) | (tail & ((std::uint64_t{1} << (4 * extra)) - 1));
    };
    if (n >= 8) {
        const std::uint64_t head = LoadBytes(p, 8), tail = LoadBytes(p + n - 8, 8);
        m = join(HexLanesValue(head), HexLanesValue(tail), n - 8);
        return (NonHexLanes(head) | NonHexLanes(tail)) == 0;
    }
    if (n >= 4) {
        const std::uint64_t lanes = LoadBytes(p, 4) | LoadBytes(p + n - 4, 4) << 32;
        const std::uint64_t value = HexLanesValue(lanes);
        m = join(value >> 16, value, n - 4);
        return NonHexLanes(lanes) == 0;
    }
    // The first, middle and last bytes, some of them the same byte when n < 3, and "0" in the
    // lanes after them: the value is that of three digits, the repeated ones shifted out.
    const std::uint64_t lanes = LoadBytes(p, 1) | LoadBytes(p + n / 2, 1) << 8 |
                                LoadBytes(p + n - 1, 1) << 16 | kZeroDigitLanes << 24;
    m = HexLanesValue(lanes) >> (20 + 4 * (3 - n));
    return NonHexLanes(lanes) == 0;
}

// Hex texts off the usual path: no digits, more than sixteen, or a byte among them that is
// no digit, which may be a NUL that ends the text early. Leading zeros count toward no limit.
[[gnu::noinline]] std::int64_t ReadUnusualHex(const char *p, const char *end, bool negative,
                                              std::int64_t fallback) {
    if (const void *nul = std::memchr(p, '\0', static_cast<std::size_t>(end - p)))
        end = static_cast<const char *>(nul);
    const char *const digits = SkipZeros(p, end);
    const auto n = static_cast<std::size_t>(end - digits);
    if (n == 0)
        return digits != p ? 0 : fallback; // zeros only, or nothing at all
    std::uint64_t m;
    if (n > 16 || !HexValue(digits, n, m))
        return fallback;
    return Signed(m, negative);
}

// Hex digits from just after the prefix to the end of the text; there must be at least
// one. Sixteen significant digits fill 64 bits, so any magnitude up to 2^64 - 1 is taken
// and a seventeenth significant digit refuses the text.
inline std::int64_t ReadHex(const char *p, const char *end, bool negative, std::int64_t fallback) {
    const auto n = static_cast<std::size_t>(end - p);
    std::uint64_t m;
    if (n - 1 < 16 && HexValue(p, n, m))
        return Signed(m, negative);
    return ReadUnusualHex(p, end, negative, fallback);
}

// Digits of Bits bits each (octal 3, binary 1) from just after the prefix to the end of
// the text; there must be at least one. Any magnitude up to 2^64 - 1 is taken.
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
            return ReadHex(p + 2, end, negative, fallback);
        return ReadDecimal(SkipZeros(p, end), end, negative, fallback);
    case '$':
    case 'x':
    case 'X':
        return ReadHex(p + 1, end, negative, fallback);
    case '&':
        return ReadPowerOfTwo<3>(p + 1, end, negative, fallback);
    case '%':
        return ReadPowerOfTwo<1>(p + 1, end, negative, fallback);
    default:
        return fallback; // no digit, no prefix: a NUL, a blank or a second sign included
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
    // The usual hex text, "$" and its digits, goes straight to them too.
    if (p != end && *p == '$')
        return ReadHex(p + 1, end, false, fallback);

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

std::string Int64Text(std::int64_t value) {
    return internal::StringForm<kInt64TextMax>(
        [value](char *out) { return Int64Text(value, out); });
}

std::string HexDigits(std::uint64_t pattern, std::int32_t digits) {
    const std::size_t significant = (std::bit_width(pattern | 1) + 3) / 4;
    const std::size_t wanted = digits > 1 ? static_cast<std::size_t>(digits) : 1;
    std::string text(wanted > significant ? wanted : significant, '0');
    for (std::size_t i = text.size(); pattern != 0; pattern >>= 4)
        text[--i] = kHexDigit[pattern & 15];
    return text;
}

namespace {

// The eight hex digits of a 32-bit half as characters in byte lanes, the most significant
// first in reading order. The nibbles are spread by halving the width three times, each time
// moving the upper part of every lane to the lower lane; a nibble n becomes "0" + n, plus 7
// from "A" on (n + 6 carries into bit 4 exactly when n >= 10).
std::uint64_t EightHexDigitLanes(std::uint32_t half) noexcept {
    std::uint64_t w = (half >> 16) | (std::uint64_t{half & 0xFFFF} << 32);
    w = ((w >> 8) & 0x000000FF000000FF) | ((w & 0x000000FF000000FF) << 16);
    w = ((w >> 4) & 0x000F000F000F000F) | ((w & 0x000F000F000F000F) << 8);
    const std::uint64_t letters = ((w + 0x06 * internal::kEachByte) >> 4) & internal::kEachByte;
    return w + internal::kZeroDigitLanes + letters * 7;
}

} // namespace

void HexDigits16(std::uint64_t pattern, char *out) noexcept {
    internal::StoreBytes(EightHexDigitLanes(static_cast<std::uint32_t>(pattern >> 32)), out);
    internal::StoreBytes(EightHexDigitLanes(static_cast<std::uint32_t>(pattern)), out + 8);
}

std::string HexDigits16(std::uint64_t pattern) {
    std::string hex(16, '0');
    HexDigits16(pattern, hex.data());
    return hex;
}

} // namespace numtext
