#include "real_text.h"

#include "binary64.h"
#include "detail/arithmetic.h"
#include "internal/digit_words.h"
#include "internal/reading_text.h"
#include "internal/string_form.h"

#include <array>
#include <bit>
#include <cstring>

namespace numtext {
namespace {

// Positional notation covers the decimal exponents -5 to 14: up to fifteen integer digits,
// or up to four zeros between the decimal mark and the first significant digit.
constexpr int kPositionalMinK = -5;
constexpr int kPositionalMaxK = 14;

// The text is assembled in 64-bit words that hold eight characters, the first in the lowest
// byte; loads and stores keep that order in memory on any machine.
using internal::kEachByte;
using internal::LoadBytes;
using internal::StoreBytes;

// The lowest n bytes of a 16-byte pair of words, for n = 0 to 16.
struct ByteMask {
    std::uint64_t lo, hi;
};
constexpr std::array<ByteMask, 17> kByteMasks = [] {
    std::array<ByteMask, 17> masks{};
    for (int n = 0; n <= 16; ++n) {
        masks[n].lo = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
        masks[n].hi = n <= 8    ? 0
                      : n == 16 ? ~std::uint64_t{0}
                                : (std::uint64_t{1} << (8 * (n - 8))) - 1;
    }
    return masks;
}();

// The exponent part of every decimal exponent from -324 to 308: "E", a "-" when it is
// negative and the digits without leading zeros, up to five characters in the low bytes and
// their number in the top byte. 5 KB that save a chain of divisions and the sign's branch on
// every exponent written.
constexpr int kMinExponent = -324;
constexpr int kMaxExponent = 308;
constexpr std::array<std::uint64_t, kMaxExponent - kMinExponent + 1> kExponentText = [] {
    std::array<std::uint64_t, kMaxExponent - kMinExponent + 1> table{};
    for (int k = kMinExponent; k <= kMaxExponent; ++k) {
        const auto n = static_cast<std::uint64_t>(k < 0 ? -k : k);
        const std::uint64_t width = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        const std::uint64_t three =
            ('0' + n / 100) | (('0' + n / 10 % 10) << 8) | (('0' + n % 10) << 16);
        const std::uint64_t digits = three >> (8 * (3 - width));
        const std::uint64_t text = k < 0 ? 'E' | '-' << 8 | digits << 16 : 'E' | digits << 8;
        table[static_cast<std::size_t>(k - kMinExponent)] = text | (1 + (k < 0) + width) << 56;
    }
    return table;
}();

// The characters of the fifteen digits: a holds characters 0 to 7, b characters 8 to 15
// (the last one is not a digit and is never part of the text); count digits up to the last
// nonzero one.
struct DigitChars {
    std::uint64_t a, b;
    int count;
};

// Positional with an integer part: n = k + 1 integer digits, kept whole even where they end
// in zeros, then the mark and the remaining digits one place further on. Both are cut from
// the characters and the characters moved one byte up, under masks, so that the position
// of the mark costs no branch; with no fraction digits the length ends the text at n.
[[gnu::always_inline]] inline int WriteWhole(const DigitChars &d, int k, char mark, char *text) {
    const int n = k + 1;
    const ByteMask keep = kByteMasks[n];
    const ByteMask throughMark = kByteMasks[n + 1];
    const std::uint64_t marks = kEachByte * static_cast<unsigned char>(mark);
    const std::uint64_t movedLo = d.a << 8;
    const std::uint64_t movedHi = (d.b << 8) | (d.a >> 56);
    StoreBytes((d.a & keep.lo) | (marks & throughMark.lo & ~keep.lo) | (movedLo & ~throughMark.lo),
               text);
    StoreBytes((d.b & keep.hi) | (marks & throughMark.hi & ~keep.hi) | (movedHi & ~throughMark.hi),
               text + 8);
    return d.count > n ? d.count + 1 : n;
}

// Positional below 1: "0", the mark, -k - 1 zeros (at most four, from the six written),
// then the digits: characters 0 to 7, and 7 to 14 so as to stay inside the buffer.
[[gnu::always_inline]] inline int WriteFraction(const DigitChars &d, int k, char mark, char *text) {
    const int zeros = -k - 1;
    StoreBytes((kEachByte * '0' & ~std::uint64_t{0xFF00}) |
                   (std::uint64_t{static_cast<unsigned char>(mark)} << 8),
               text);
    StoreBytes(d.a, text + 2 + zeros);
    StoreBytes((d.a >> 56) | (d.b << 8), text + 9 + zeros);
    return 2 + zeros + d.count;
}

// With an exponent: the first digit, the mark and the other fourteen characters, cut to the
// digits that count by where "E" goes. Then "E", a "-" for a negative exponent, and its one
// to three digits from the table. Every character is stored and the end moved past the
// ones that count, so that neither the sign nor the length of the exponent costs a branch.
[[gnu::always_inline]] inline int WriteScientific(const DigitChars &d, int k, char mark,
                                                  char *text) {
    text[0] = static_cast<char>(d.a);
    text[1] = mark;
    StoreBytes((d.a >> 8) | (d.b << 56), text + 2);
    StoreBytes(d.b >> 8, text + 10);
    const int p = d.count > 1 ? d.count + 1 : 1;
    const std::uint64_t exponent = kExponentText[static_cast<std::size_t>(k - kMinExponent)];
    StoreBytes(exponent, text + p, 5);
    return p + static_cast<int>(exponent >> 56);
}

} // namespace

// Every store below lands inside the 22 bytes of out, and the bytes past the returned length
// are left as they fall.
std::size_t RealText(std::uint64_t bits, const NumberFormat &format, char *out) noexcept {
    if (!Binary64::IsFinite(bits))
        return internal::NonFiniteText(bits, out);

    // Step 1: the fifteen digits as two words, digits 1 to 8 and 9 to 15, and the same as
    // characters.
    const internal::DigitWords decimal = internal::RealDigitWords(bits);
    const std::uint64_t digitsLo = decimal.lo;
    const std::uint64_t digitsHi = decimal.hi;
    // The digits up to the last nonzero one; zero keeps its one 0.
    int count = 16 - (std::countl_zero(digitsHi) >> 3);
    if (digitsHi == 0)
        count = digitsLo == 0 ? 1 : 8 - (std::countl_zero(digitsLo) >> 3);
    const DigitChars chars{digitsLo + kEachByte * '0', digitsHi + kEachByte * '0', count};

    // Step 2: the sign. A minus in front of nothing but zeros and marks is dropped. The
    // marks are not digits and only zero has 0 as its first digit, so that is negative zero
    // alone.
    const bool minus = Binary64::Sign(bits) & (digitsLo != 0);
    out[0] = '-';
    char *text = out + (minus ? 1 : 0);

    // Step 3: the layout the decimal exponent picks. The mark is read before the stores,
    // which could otherwise alias the format.
    const char mark = format.DecimalMark;
    const int k = decimal.k;
    int length;
    if (k >= 0 && k <= kPositionalMaxK)
        length = WriteWhole(chars, k, mark, text);
    else if (k < 0 && k >= kPositionalMinK)
        length = WriteFraction(chars, k, mark, text);
    else
        length = WriteScientific(chars, k, mark, text);
    return static_cast<std::size_t>(length) + (minus ? 1 : 0);
}

std::string RealText(std::uint64_t bits, const NumberFormat &format) {
    return internal::StringForm<kRealTextMax>(
        [bits, &format](char *out) { return RealText(bits, format, out); });
}

} // namespace numtext
