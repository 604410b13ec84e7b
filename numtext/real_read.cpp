#include "real_read.h"

#include "binary64.h"
#include "detail/arithmetic.h"
#include "internal/decimal_to_binary.h"
#include "internal/powers.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace numtext {
namespace {

using internal::DecimalToBinary64;

// M keeps this many significant digits: 10^19 - 1 < 2^64, and rounding with the 20th digit
// can carry M up to 10^19 itself, which still fits.
constexpr int kKeptDigits = 19;

// Longest text read once both ends are trimmed.
constexpr std::size_t kMaxLength = 255;

// Exponent digits stop adding up once their value reaches this: T is then far beyond the
// powers of ten, where every M gives zero or infinity.
constexpr int kExponentDigitsStop = 100000;

// Stands for "no value" inside the reader (plain bits keep the result in one register).
constexpr std::uint64_t kNoValue = kReadRealRefused;

constexpr bool IsDigit(unsigned c) {
    return c - '0' < 10;
}

// Bytes that a text the scan accepts can hold, as a bit set over the codes 0 to 127.
constexpr std::string_view kScannedBytes = "+-.0123456789AaEeFfIiNn";
constexpr std::array<std::uint64_t, 2> kScannedSet = [] {
    std::array<std::uint64_t, 2> set{};
    for (const char c : kScannedBytes)
        set[c >> 6] |= std::uint64_t{1} << (c & 63);
    return set;
}();

constexpr bool CanBeScanned(char ch) {
    const unsigned c = static_cast<unsigned char>(ch);
    return c < 128 && ((kScannedSet[c >> 6] >> (c & 63)) & 1) != 0;
}

// The byte at a position of the text the scan reads. When the decimal mark is not ".", its
// first occurrence stands for "." (`mark`); every other byte reads as itself.
template <bool kMarked> struct ByteReader {
    const char *mark;
    unsigned operator()(const char *p) const {
        if constexpr (kMarked) {
            if (p == mark)
                return '.';
        }
        return static_cast<unsigned char>(*p);
    }
};

// Where a run of at most `digits` bytes from p stops: that many bytes on, or at end.
const char *RunStop(const char *p, const char *end, int digits) {
    return end - p > digits ? p + digits : end;
}

// Appends the digits from p up to stop (or the first non-digit) to M one byte at a time, for
// runs too short to take eight.
template <bool kMarked>
[[gnu::always_inline]] inline const char *
ReadDigitsByByte(const char *p, const char *stop, std::uint64_t &M, ByteReader<kMarked> at) {
    for (; p != stop; ++p) {
        const unsigned d = at(p) - '0';
        if (d > 9)
            break;
        M = 10 * M + d;
    }
    return p;
}

// Appends the digits from p up to stop (or the first non-digit) to M, which wraps past 19
// digits: callers either stop at 19 or hand longer texts on. Without a mark to watch for,
// eight digits are taken at a time.
template <bool kMarked>
[[gnu::always_inline]] inline const char *ReadDigits(const char *p, const char *stop,
                                                     std::uint64_t &M, ByteReader<kMarked> at) {
    if constexpr (!kMarked) {
        while (stop - p >= 8) {
            const std::uint64_t w = internal::LoadBytes(p);
            if (!internal::AreEightDigits(w))
                break;
            M = M * 100000000 + internal::EightDigitsValue(w);
            p += 8;
        }
    }
    return ReadDigitsByByte(p, stop, M, at);
}

// Digits past the 19th significant one: the 20th becomes roundDigit (when it is among them),
// every later one only sets laterNonZero when it is not 0.
template <bool kMarked>
const char *ReadTail(const char *p, const char *end, bool takeRoundDigit, unsigned &roundDigit,
                     bool &laterNonZero, ByteReader<kMarked> at) {
    if (takeRoundDigit && p != end && IsDigit(at(p))) {
        roundDigit = at(p) - '0';
        ++p;
    }
    for (; p != end && IsDigit(at(p)); ++p)
        laterNonZero |= at(p) != '0';
    return p;
}

// Whatever follows the digits: nothing, which reads as an exponent of 0, or the exponent's
// letter and at least one more byte, its sign and digits (a sign alone reads as 0). The value
// stops growing once it reaches kExponentDigitsStop. False for any other text.
template <bool kMarked>
[[gnu::always_inline]] inline bool ReadExponent(const char *p, const char *const end, int &exponent,
                                                ByteReader<kMarked> at) {
    exponent = 0;
    if (p == end)
        return true;
    if ((at(p) | 0x20) != 'e' || ++p == end)
        return false;
    const bool negative = at(p) == '-';
    if (negative || at(p) == '+')
        ++p;
    for (; p != end; ++p) {
        const unsigned d = at(p) - '0';
        if (d > 9)
            return false;
        if (exponent < kExponentDigitsStop)
            exponent = 10 * exponent + static_cast<int>(d);
    }
    if (negative)
        exponent = -exponent;
    return true;
}

// Steps over a sign, if any, into negative; false when nothing else is left. A branch rather
// than an add of the comparison: predicted, it lets the later bytes be loaded before the first
// one arrives, instead of waiting for it to fix their addresses.
template <bool kMarked>
[[gnu::always_inline]] inline bool TakeSign(const char *&p, const char *const end, bool &negative,
                                            ByteReader<kMarked> at) {
    negative = false;
    if (p == end)
        return false;
    if (at(p) == '+' || at(p) == '-') {
        negative = at(p) == '-';
        ++p;
    }
    return p != end;
}

// "Inf" or "Nan" in any case as the whole of [p, end), after the sign; kNoValue for anything
// else.
template <bool kMarked>
std::uint64_t ReadWord(const char *p, const char *const end, bool negative,
                       ByteReader<kMarked> at) {
    if (end - p != 3)
        return kNoValue;
    const unsigned a = at(p) | 0x20, b = at(p + 1) | 0x20, z = at(p + 2) | 0x20;
    if (a == 'i' && b == 'n' && z == 'f')
        return negative ? Binary64::kNegativeInfinity : Binary64::kPositiveInfinity;
    if (a == 'n' && b == 'a' && z == 'n')
        return Binary64::kDefaultNan;
    return kNoValue;
}

// The scan over a trimmed text [p, end): a sign, then either one of the words or a number
// M x 10^T, with M the first 19 significant digits rounded by the rest.
template <bool kMarked>
std::uint64_t Scan(const char *p, const char *const end, ByteReader<kMarked> at) {
    bool negative;
    if (!TakeSign(p, end, negative, at))
        return kNoValue;

    // Step 1: anything that cannot start a number must be the whole of a word.
    if (const unsigned c = at(p); !IsDigit(c) && c != '.' && (c | 0x20) != 'e')
        return ReadWord(p, end, negative, at);

    // M holds the first 19 significant digits, roundDigit the 20th, laterNonZero whether any
    // later one is not 0; the number read is M x 10^scale exactly while count is at most 19,
    // and about that after.
    std::uint64_t M = 0;
    int scale = 0;
    unsigned roundDigit = 0;
    bool laterNonZero = false;

    // Step 2, the integer part: leading zeros are not significant; digits past the 19th scale by
    // ten.
    while (p != end && at(p) == '0')
        ++p;
    const char *const integerStart = p;
    p = ReadDigits(p, RunStop(p, end, kKeptDigits), M, at);
    int count = static_cast<int>(p - integerStart);
    if (count == kKeptDigits) {
        const char *const tailStart = p;
        p = ReadTail(p, end, true, roundDigit, laterNonZero, at);
        scale = static_cast<int>(p - tailStart);
        count += scale;
    }

    // Step 3, the fraction part: each digit kept in M divides by ten; zeros before the first
    // significant digit only do that.
    if (p != end && at(p) == '.') {
        ++p;
        if (count == 0) {
            const char *const zerosStart = p;
            while (p != end && at(p) == '0')
                ++p;
            scale -= static_cast<int>(p - zerosStart);
        }
        if (count < kKeptDigits) {
            const char *const fractionStart = p;
            p = ReadDigits(p, RunStop(p, end, kKeptDigits - count), M, at);
            const int kept = static_cast<int>(p - fractionStart);
            scale -= kept;
            count += kept;
        }
        if (count >= kKeptDigits)
            p = ReadTail(p, end, count == kKeptDigits, roundDigit, laterNonZero, at);
    }

    // Step 4: round M to 19 digits, half to even, a later non-zero digit breaking ties upward; M
    // may reach 10^19.
    if (roundDigit > 5 || (roundDigit == 5 && (laterNonZero || (M & 1) != 0)))
        ++M;

    // Step 5: the exponent, if any.
    int exponent;
    if (!ReadExponent(p, end, exponent, at))
        return kNoValue;

    // Step 6: the value. T = scale + exponent needs no clamp to -1000 .. 1000: DecimalToBinary64
    // gives zero or infinity far sooner.
    return DecimalToBinary64(negative, M, scale + exponent);
}

// The end of a usual text after its digits: an optional exponent, then the value. M holds
// every digit read, fractionDigits of them after the point.
[[gnu::always_inline]] inline std::uint64_t FinishUsual(const char *p, const char *const end,
                                                        bool negative, std::uint64_t M, int digits,
                                                        int fractionDigits) {
    const ByteReader<false> at{nullptr};
    if (digits > kKeptDigits)
        return kNoValue;
    int exponent;
    if (!ReadExponent(p, end, exponent, at))
        return kNoValue;
    return DecimalToBinary64(negative, M, exponent - fractionDigits);
}

// Appends the run of digits at p to M, eight bytes at a time, and returns where it ends (at
// end or at the first byte that is no digit). Short of eight bytes before end, the last
// eight bytes of the text are loaded and the ones already read moved out, so every load
// lies in [end - 8, end), which the caller guarantees to be inside the text.
[[gnu::always_inline]] inline const char *ReadDigitRun(const char *p, const char *const end,
                                                       std::uint64_t &M) {
    for (;;) {
        const auto left = static_cast<std::size_t>(end - p);
        if (left == 0)
            return p;
        // Lanes past the text's end are zero bytes, which are no digits.
        const std::uint64_t w =
            left >= 8 ? internal::LoadBytes(p) : internal::LoadBytes(end - 8) >> (8 * (8 - left));
        const std::uint64_t stops = internal::NonDigitLanes(w);
        if (stops == 0) {
            M = M * 100000000 + internal::EightDigitsValue(w);
            p += 8;
            // A run that ends with the word, as often as not, costs no further word.
            if (p == end || !IsDigit(static_cast<unsigned char>(*p)))
                return p;
            continue;
        }
        // The k digits before the first stop, moved up to the word's top behind "0" lanes.
        const auto k = static_cast<std::size_t>(std::countr_zero(stops) >> 3);
        M = M * internal::kPowersOfTen[k] +
            internal::EightDigitsValue(internal::ShiftInZeroDigits(w, 8 - k));
        return p + k;
    }
}

// A usual text from a fraction of eight bytes or more on, its digits read eight at a time.
// Out of line so that the short texts' path keeps no eight-byte constants and saves no
// registers.
[[gnu::noinline]] std::uint64_t ScanUsualLongFraction(const char *p, const char *const end,
                                                      bool negative, std::uint64_t M,
                                                      int integerDigits) {
    const char *const fractionStart = p;
    p = ReadDigitRun(p, end, M);
    const int fractionDigits = static_cast<int>(p - fractionStart);
    return FinishUsual(p, end, negative, M, integerDigits + fractionDigits, fractionDigits);
}

// The usual texts in one pass: a sign, at most 19 digits around an optional ".", an optional
// exponent. With no more than 19 digits, leading zeros included, every digit is kept, so M is
// the digits read as one integer and its scale minus the number of fraction digits, as the digit
// rule makes them. Anything else (a word, more digits, a byte to trim or refuse) is left to the
// full scan: kNoValue here is no refusal.
[[gnu::always_inline]] inline std::uint64_t ScanUsual(const char *p, const char *const end) {
    const ByteReader<false> at{nullptr};
    bool negative;
    if (!TakeSign(p, end, negative, at))
        return kNoValue;

    // Past 19 digits M wraps, harmlessly: such texts are handed on.
    std::uint64_t M = 0;
    const char *const integerStart = p;
    p = ReadDigitsByByte(p, end, M, at);
    int digits = static_cast<int>(p - integerStart);
    int fractionDigits = 0;
    if (p != end && at(p) == '.') {
        const char *const fractionStart = ++p;
        if (end - p >= 8)
            return ScanUsualLongFraction(p, end, negative, M, digits);
        p = ReadDigitsByByte(p, end, M, at);
        fractionDigits = static_cast<int>(p - fractionStart);
        digits += fractionDigits;
    }
    return FinishUsual(p, end, negative, M, digits, fractionDigits);
}

// The text as the format makes it: cut at the first NUL, refused for a group mark anywhere
// (or a "." under another decimal mark), the first decimal mark standing for ".", both ends
// trimmed of bytes up to 32, at most 255 bytes left. No copy: the scan reads through the mark.
std::uint64_t ReadPrepared(std::string_view text, const NumberFormat &format) {
    const char decimalMark = format.DecimalMark;
    const char groupMark = format.GroupMark;
    text = text.substr(0, text.find('\0'));
    if (groupMark != decimalMark && text.find(groupMark) != std::string_view::npos)
        return kNoValue;
    std::size_t markAt = std::string_view::npos;
    if (decimalMark != '.') {
        if (text.find('.') != std::string_view::npos)
            return kNoValue;
        markAt = text.find(decimalMark);
    }

    // The mark reads as ".", so it is never trimmed even when it is a blank.
    std::size_t first = 0, last = text.size();
    while (first < last && first != markAt && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && last - 1 != markAt && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    if (last - first > kMaxLength)
        return kNoValue;

    const char *const begin = text.data();
    if (markAt == std::string_view::npos)
        return Scan(begin + first, begin + last, ByteReader<false>{nullptr});
    return Scan(begin + first, begin + last, ByteReader<true>{begin + markAt});
}

// Under a "." decimal mark and a group mark that no accepted text can hold, a text that the
// usual scan takes as it stands holds no NUL, no group mark and no blank at either end, so the
// preparation would hand it over unchanged: one pass suffices.
[[gnu::always_inline]] inline bool TakesUsualScan(const NumberFormat &format) {
    return format.DecimalMark == '.' &&
           (format.GroupMark == ' ' || format.GroupMark == '.' || !CanBeScanned(format.GroupMark));
}

// The usual scan of a text within the length limit, under such a format.
[[gnu::always_inline]] inline std::uint64_t ScanUsualText(std::string_view text) {
    if (text.size() > kMaxLength)
        return kNoValue;
    return ScanUsual(text.data(), text.data() + text.size());
}

} // namespace

namespace internal {

std::uint64_t ReadUsualReal(std::string_view text, const NumberFormat &format) noexcept {
    return TakesUsualScan(format) ? ScanUsualText(text) : kNoValue;
}

std::uint64_t ReadUsualRealDotSpace(std::string_view text) noexcept {
    return ScanUsualText(text);
}

std::uint64_t ReadAnyReal(std::string_view text, std::uint64_t fallback,
                          const NumberFormat &format) noexcept {
    const std::uint64_t bits = ReadPrepared(text, format);
    return bits == kNoValue ? fallback : bits;
}

} // namespace internal

} // namespace numtext
