#include "real_read.h"

#include "binary64.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace numtext {
namespace {

// M keeps this many significant digits: 10^19 - 1 < 2^64, and rounding with the 20th digit
// can carry M up to 10^19 itself, which still fits.
constexpr int kKeptDigits = 19;

// Longest text read once both ends are trimmed.
constexpr std::size_t kMaxLength = 255;

// M x 10^T is surely zero for T <= -1000 and surely infinite for T >= 1000 (M < 2^64).
constexpr int kExponentLimit = 1000;

// Exponent digits stop adding up once their value reaches this; any such T is clamped.
constexpr int kExponentDigitsStop = 100000;

// A normalised ExtFloat holds 64 significant bits; binary64 keeps 53 of them.
constexpr int kSignificandBits = Binary64::kFractionBits + 1;
constexpr int kDroppedBits = 64 - kSignificandBits;
constexpr std::uint64_t kDroppedHalf = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << Binary64::kFractionBits;

// f x 2^e with f rounded to q, 2^52 <= q < 2^53, is q x 2^(e + 11), whose exponent field is
// e + 11 + 52 + 1023.
constexpr int kExponentFieldOffset = kDroppedBits + Binary64::kFractionBits + Binary64::kBias;

constexpr bool IsDigit(unsigned c) {
    return c - '0' < 10;
}

// Bytes that a text the scan accepts can hold.
constexpr bool CanBeScanned(char ch) {
    const unsigned c = static_cast<unsigned char>(ch);
    if (IsDigit(c) || c == '+' || c == '-' || c == '.')
        return true;
    const unsigned lower = c | 0x20;
    return lower == 'e' || lower == 'i' || lower == 'n' || lower == 'f' || lower == 'a';
}

// Eight ASCII digits in one little-endian word, first digit in the low byte. A byte is a
// digit when its high nibble is 3 and adding 6 keeps it so (0x3A..0x3F move to 0x4_). A
// carry out of a byte needs a byte of 0xFA or more, which already fails the first test.
constexpr bool AreEightDigits(std::uint64_t w) {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0;
    return ((w & high) | (((w + 0x0606060606060606) & high) >> 4)) == 0x3333333333333333;
}

// Their value, combined in three rounds of neighbouring lanes: bytes into pairs 10a + b,
// 16-bit lanes into 100a + b, 32-bit lanes into 10000a + b. No lane outgrows its width.
constexpr std::uint64_t EightDigitsValue(std::uint64_t w) {
    w -= 0x3030303030303030;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFF;
    return (w & 0xFFFF) * 10000 + (w >> 32);
}

// The byte at a position of the text the scan reads. When the decimal mark is not ".", its
// first occurrence stands for "." (`mark`); every other byte reads as itself.
template <bool kMarked> struct Bytes {
    const char *mark;
    unsigned operator()(const char *p) const {
        if constexpr (kMarked) {
            if (p == mark)
                return '.';
        }
        return static_cast<unsigned char>(*p);
    }
};

const char *Limit(const char *p, const char *end, int digits) {
    return end - p > digits ? p + digits : end;
}

// Appends the digits from p up to stop (or the first non-digit) to M; the caller keeps M
// below 20 digits. Without a mark to watch for, eight digits are taken at a time.
template <bool kMarked>
const char *ReadDigits(const char *p, const char *stop, std::uint64_t &M, Bytes<kMarked> at) {
    if constexpr (!kMarked && std::endian::native == std::endian::little) {
        while (stop - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            if (!AreEightDigits(w))
                break;
            M = M * 100000000 + EightDigitsValue(w);
            p += 8;
        }
    }
    for (; p != stop; ++p) {
        const unsigned d = at(p) - '0';
        if (d > 9)
            break;
        M = 10 * M + d;
    }
    return p;
}

// Digits past the 19th significant one: the 20th becomes R (when it is among them), every
// later one only sets S when it is not 0.
template <bool kMarked>
const char *ReadTail(const char *p, const char *end, bool takeR, unsigned &R, bool &S,
                     Bytes<kMarked> at) {
    if (takeR && p != end && IsDigit(at(p))) {
        R = at(p) - '0';
        ++p;
    }
    for (; p != end && IsDigit(at(p)); ++p)
        S |= at(p) != '0';
    return p;
}

// The scan over a trimmed text [p, end): a sign, then either one of the words or a number
// M x 10^T, with M the first 19 significant digits rounded by the rest.
template <bool kMarked>
std::optional<std::uint64_t> Scan(const char *p, const char *const end, Bytes<kMarked> at) {
    if (p == end)
        return std::nullopt;
    bool negative = false;
    if (at(p) == '+' || at(p) == '-') {
        negative = at(p) == '-';
        if (++p == end)
            return std::nullopt;
    }

    // Anything that cannot start a number must be the whole of a word.
    if (const unsigned c = at(p); !IsDigit(c) && c != '.' && (c | 0x20) != 'e') {
        if (end - p != 3)
            return std::nullopt;
        const unsigned a = at(p) | 0x20, b = at(p + 1) | 0x20, z = at(p + 2) | 0x20;
        if (a == 'i' && b == 'n' && z == 'f')
            return negative ? Binary64::kNegativeInfinity : Binary64::kPositiveInfinity;
        if (a == 'n' && b == 'a' && z == 'n')
            return Binary64::kDefaultNan;
        return std::nullopt;
    }

    // The value read so far is (M x 10 + R + a little when S) x 10^(X - 1) once 20 digits are
    // in, M x 10^X before; count only matters up to 20.
    std::uint64_t M = 0;
    int X = 0;
    unsigned R = 0;
    bool S = false;

    // Integer part: leading zeros are not significant; digits past the 19th scale by ten.
    while (p != end && at(p) == '0')
        ++p;
    const char *const integerStart = p;
    p = ReadDigits(p, Limit(p, end, kKeptDigits), M, at);
    int count = static_cast<int>(p - integerStart);
    if (count == kKeptDigits) {
        const char *const tailStart = p;
        p = ReadTail(p, end, true, R, S, at);
        X = static_cast<int>(p - tailStart);
        count += X;
    }

    // Fraction part: each digit kept in M divides by ten; zeros before the first significant
    // digit only do that.
    if (p != end && at(p) == '.') {
        ++p;
        if (count == 0) {
            const char *const zerosStart = p;
            while (p != end && at(p) == '0')
                ++p;
            X -= static_cast<int>(p - zerosStart);
        }
        if (count < kKeptDigits) {
            const char *const fractionStart = p;
            p = ReadDigits(p, Limit(p, end, kKeptDigits - count), M, at);
            const int kept = static_cast<int>(p - fractionStart);
            X -= kept;
            count += kept;
        }
        if (count >= kKeptDigits)
            p = ReadTail(p, end, count == kKeptDigits, R, S, at);
    }

    // Round M to 19 digits, half to even with S breaking ties upward; M may reach 10^19.
    if (R > 5 || (R == 5 && (S || (M & 1) != 0)))
        ++M;

    // Exponent: a letter, an optional sign, any number of digits (none reads as 0).
    int N = 0;
    if (p != end) {
        if ((at(p) | 0x20) != 'e' || ++p == end)
            return std::nullopt;
        bool negativeExponent = false;
        if (at(p) == '+' || at(p) == '-') {
            negativeExponent = at(p) == '-';
            ++p;
        }
        for (; p != end; ++p) {
            const unsigned d = at(p) - '0';
            if (d > 9)
                return std::nullopt;
            if (N < kExponentDigitsStop)
                N = 10 * N + static_cast<int>(d);
        }
        if (negativeExponent)
            N = -N;
    }

    int T = X + N;
    if (T > kExponentLimit)
        T = kExponentLimit;
    else if (T < -kExponentLimit)
        T = -kExponentLimit;
    return DecimalToBinary64(negative, M, T);
}

// The text as the format makes it: cut at the first NUL, refused for a group mark anywhere
// (or a "." under another decimal mark), the first decimal mark standing for ".", both ends
// trimmed of bytes up to 32, at most 255 bytes left. No copy: the scan reads through the mark.
std::optional<std::uint64_t> ReadPrepared(std::string_view text, const NumberFormat &format) {
    const char decimalMark = format.DecimalMark;
    const char groupMark = format.GroupMark;
    text = text.substr(0, text.find('\0'));
    if (groupMark != decimalMark && text.find(groupMark) != std::string_view::npos)
        return std::nullopt;
    std::size_t markAt = std::string_view::npos;
    if (decimalMark != '.') {
        if (text.find('.') != std::string_view::npos)
            return std::nullopt;
        markAt = text.find(decimalMark);
    }

    // The mark reads as ".", so it is never trimmed even when it is a blank.
    std::size_t first = 0, last = text.size();
    while (first < last && first != markAt && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && last - 1 != markAt && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    if (last - first > kMaxLength)
        return std::nullopt;

    const char *const begin = text.data();
    if (markAt == std::string_view::npos)
        return Scan(begin + first, begin + last, Bytes<false>{nullptr});
    return Scan(begin + first, begin + last, Bytes<true>{begin + markAt});
}

} // namespace

std::optional<std::uint64_t> ReadReal(std::string_view text, const NumberFormat &format) noexcept {
    // Under a "." decimal mark and a group mark that no accepted text can hold, a text that the
    // scan accepts as it stands holds no NUL, no group mark and no blank at either end, so the
    // preparation would hand it over unchanged: one pass suffices. Anything else, refusals
    // included, goes through the preparation.
    const bool plainFormat = format.DecimalMark == '.' && (format.GroupMark == format.DecimalMark ||
                                                           !CanBeScanned(format.GroupMark));
    if (plainFormat && text.size() <= kMaxLength) {
        const char *const begin = text.data();
        if (const auto bits = Scan(begin, begin + text.size(), Bytes<false>{nullptr}))
            return bits;
    }
    return ReadPrepared(text, format);
}

std::uint64_t ReadReal(std::string_view text, std::uint64_t fallback,
                       const NumberFormat &format) noexcept {
    return ReadReal(text, format).value_or(fallback);
}

std::uint64_t DecimalToBinary64(bool negative, std::uint64_t M, int T) noexcept {
    const std::uint64_t zero = negative ? Binary64::kSignMask : 0;
    const std::uint64_t infinity = zero | Binary64::kPositiveInfinity;
    if (M == 0 || T <= -kExponentLimit)
        return zero;
    if (T >= kExponentLimit)
        return infinity;

    // M exactly as a normalised ExtFloat, then times the power of ten unless that is 1.
    const int z = std::countl_zero(M);
    ExtFloat v{M << z, static_cast<std::int16_t>(-z)};
    if (T != 0) {
        const PowerOfTenResult power = PowerOfTen(T);
        if (power.kind == PowerOfTenResult::Kind::Overflow)
            return infinity;
        if (power.kind == PowerOfTenResult::Kind::Underflow)
            return zero;
        v = ExtMul(v, power.power);
    }

    // Round the 64-bit significand to 53 bits, half to even; a carry to 2^53 moves the exponent.
    std::uint64_t q = v.f >> kDroppedBits;
    const std::uint64_t dropped = v.f & ((std::uint64_t{1} << kDroppedBits) - 1);
    int e = v.e;
    if (dropped > kDroppedHalf || (dropped == kDroppedHalf && (q & 1) != 0))
        ++q;
    if (q == kHiddenBit << 1) {
        q = kHiddenBit;
        ++e;
    }

    const int E = e + kExponentFieldOffset;
    if (E >= static_cast<int>(Binary64::kExponentMax))
        return infinity;
    if (E < -Binary64::kFractionBits)
        return zero;
    if (E >= 1)
        return zero | static_cast<std::uint64_t>(E) << Binary64::kFractionBits | (q - kHiddenBit);

    // Subnormal: q x 2^(E - 1075) holds q / 2^(1 - E) units of 2^-1074, rounded once more, half
    // to even. A carry up to 2^52 lands in the exponent field as the smallest normal number.
    const int h = 1 - E;
    std::uint64_t units = q >> h;
    const std::uint64_t rest = q & ((std::uint64_t{1} << h) - 1);
    const std::uint64_t half = std::uint64_t{1} << (h - 1);
    if (rest > half || (rest == half && (units & 1) != 0))
        ++units;
    return zero | units;
}

PowerOfTenResult PowerOfTen(int T) noexcept {
    // 10^T = 10^K x 10^-(K - T), with 10^K the grid entry at or just above T and the second
    // factor from the small table, when the gap fits it.
    const CachedPowerEntry grid = CachedPower(T);
    const int delta = grid.K - T;
    if (delta < 0)
        return {PowerOfTenResult::Kind::Overflow, {}};
    if (delta >= kSmallPowerCount)
        return {PowerOfTenResult::Kind::Underflow, {}};
    if (delta == 0)
        return {PowerOfTenResult::Kind::Value, grid.power};
    if (grid.K == 0)
        return {PowerOfTenResult::Kind::Value, SmallPower[delta]};
    return {PowerOfTenResult::Kind::Value, ExtMul(grid.power, SmallPower[delta])};
}

} // namespace numtext
