#include "pattern_read.h"

#include "binary64.h"
#include "float_formats.h"

#include <array>
#include <bit>
#include <cstddef>
#include <optional>

namespace numtext {
namespace {

using Refusal = PatternRefusal;

constexpr PatternReading Accept(std::uint64_t pattern) {
    return {pattern, Refusal::None};
}

constexpr PatternReading Refuse(Refusal refusal) {
    return {0, refusal};
}

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

constexpr bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// What each byte is among digits: its value 0 to 15, kSeparator, or -1. One load instead of
// a chain of comparisons whose branches random digits would mispredict.
constexpr int kSeparator = 16;
constexpr auto kDigitClass = [] {
    std::array<signed char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c == ' ' || c == '_' || c == '\'' || c == ':')
            value = kSeparator;
        classes[static_cast<std::size_t>(c)] = static_cast<signed char>(value);
    }
    return classes;
}();

constexpr int DigitClass(char c) {
    return kDigitClass[static_cast<unsigned char>(c)];
}

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a hex digit, or -1.
constexpr int HexValue(char c) {
    const int value = DigitClass(c);
    return value == kSeparator ? -1 : value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && StartsWithNoCase(text, word);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || IsLineBreak(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || IsLineBreak(text.back())))
        text.remove_suffix(1);
    return text;
}

// The text without its C integer suffix: U, L or LL, and U before or after the L's.
std::string_view WithoutSuffix(std::string_view text) {
    std::size_t end = text.size();
    const auto take = [&](char letter) {
        if (end > 0 && Lower(text[end - 1]) == letter) {
            --end;
            return true;
        }
        return false;
    };
    const bool unsignedLast = take('u');
    if (take('l'))
        take('l');
    if (!unsignedLast)
        take('u');
    return text.substr(0, end);
}

// Digits of 2^bitsPerDigit each, single separators between them, worth at most 64 bits.
// `exact`, when not 0, is the number of digits there must be, leading zeros included.
PatternReading ReadDigits(std::string_view digits, int bitsPerDigit, Refusal badDigit,
                          std::size_t exact = 0) {
    if (digits.empty())
        return Refuse(Refusal::NoDigits);
    std::uint64_t value = 0;
    std::size_t count = 0;
    bool afterSeparator = true; // at the start, a separator is as wrong as after another
    for (const char c : digits) {
        const int digit = DigitClass(c);
        if (digit == kSeparator) {
            if (afterSeparator)
                return Refuse(Refusal::Separator);
            afterSeparator = true;
            continue;
        }
        if (digit < 0 || digit >= (1 << bitsPerDigit))
            return Refuse(badDigit);
        afterSeparator = false;
        ++count;
        if (value >> (64 - bitsPerDigit) != 0) // the shift would push set bits out
            return Refuse(Refusal::TooWide);
        value = value << bitsPerDigit | static_cast<std::uint64_t>(digit);
    }
    if (afterSeparator)
        return Refuse(Refusal::Separator);
    if (exact != 0 && count != exact)
        return Refuse(bitsPerDigit == 4 ? Refusal::BareHexLength : Refusal::Unknown);
    return Accept(value);
}

// A decimal integer from -2^63 to 2^64 - 1 after an optional sign; the caller has seen that
// the text is a sign and digits.
PatternReading ReadDecimalInteger(std::string_view text) {
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            return Refuse(Refusal::IntegerRange);
        magnitude = magnitude * 10 + digit;
    }
    if (negative && magnitude > std::uint64_t{1} << 63)
        return Refuse(Refusal::IntegerRange);
    // An integer has no negative zero: "-0" is only written for the double's.
    if (negative && magnitude == 0)
        return Accept(Binary64::kSignMask);
    return Accept(negative ? 0 - magnitude : magnitude);
}

// Rounds m x 2^e (m not zero) to the nearest binary64, ties to even.
std::uint64_t RoundedBinary64(std::uint64_t m, std::int64_t e, bool sticky) {
    constexpr int kPrecision = Binary64::kFractionBits + 1;
    constexpr std::int64_t kLowestExponent = -1074; // the weight of the last subnormal bit
    // Far outside the range the result is settled without shifting by more than 64.
    if (e > 2000)
        return Binary64::kPositiveInfinity;
    if (e < kLowestExponent - 130)
        return 0;
    const int length = std::bit_width(m);
    // Bits to drop: down to 53 of them, and never below the last subnormal bit.
    std::int64_t drop = length - kPrecision;
    if (e + drop < kLowestExponent)
        drop = kLowestExponent - e;
    std::uint64_t q = m;
    if (drop > 0) {
        const std::uint64_t kept = drop >= 64 ? 0 : m >> drop;
        // Compare what is dropped with half of the last kept bit.
        bool above = false, half = false;
        if (drop > 64) {
            above = false;
        } else {
            const std::uint64_t rest = drop == 64 ? m : m & ((std::uint64_t{1} << drop) - 1);
            const std::uint64_t halfway = std::uint64_t{1} << (drop - 1);
            above = rest > halfway || (rest == halfway && sticky);
            half = rest == halfway && !sticky;
        }
        q = kept + ((above || (half && (kept & 1) != 0)) ? 1 : 0);
        e += drop;
    } else {
        q = m << -drop;
        e += drop;
    }
    if (q == 0)
        return 0;
    if (q >> kPrecision != 0) { // rounding carried into a 54th bit
        q >>= 1;
        ++e;
    }
    if (q >> Binary64::kFractionBits == 0) // subnormal: e is the lowest exponent
        return q;
    const std::int64_t biased = e + Binary64::kFractionBits + Binary64::kBias;
    if (biased >= Binary64::kExponentMax)
        return Binary64::kPositiveInfinity;
    return static_cast<std::uint64_t>(biased) << Binary64::kFractionBits |
           (q & Binary64::kFractionMask);
}

// "[sign]0x digits [. digits] p [sign] digits", the caller having seen the sign and "0x".
PatternReading ReadHexFloat(std::string_view text, bool negative) {
    std::uint64_t m = 0;
    std::int64_t e = 0;
    bool sticky = false, anyDigit = false, point = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point)
                return Refuse(Refusal::HexFloat);
            point = true;
            continue;
        }
        const int digit = HexValue(c);
        if (digit < 0)
            break;
        anyDigit = true;
        if (m >> 60 == 0) {
            m = m << 4 | static_cast<std::uint64_t>(digit);
            if (point)
                e -= 4;
        } else {
            sticky = sticky || digit != 0;
            if (!point)
                e += 4;
        }
    }
    if (!anyDigit || i == text.size() || Lower(text[i]) != 'p')
        return Refuse(Refusal::HexFloat);
    std::string_view exponent = text.substr(i + 1);
    const bool negativeExponent = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
        exponent.remove_prefix(1);
    if (exponent.empty())
        return Refuse(Refusal::HexFloat);
    std::int64_t p = 0;
    for (const char c : exponent) {
        if (!IsDecimalDigit(c))
            return Refuse(Refusal::HexFloat);
        if (p < (std::int64_t{1} << 40)) // far past any binary64, and far from overflow
            p = p * 10 + (c - '0');
    }
    e += negativeExponent ? -p : p;
    const std::uint64_t sign = negative ? Binary64::kSignMask : 0;
    if (m == 0)
        return Accept(sign);
    return Accept(sign | RoundedBinary64(m, e, sticky));
}

// Eight bytes of two hex digits, all after "0x" or none, apart by blanks: false when the
// text is not of that form.
bool ReadEightBytes(std::string_view text, std::uint64_t &pattern) {
    const bool prefixed = StartsWithNoCase(text, "0x");
    std::uint64_t value = 0;
    int bytes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (bytes > 0) {
            if (!IsBlank(text[i]))
                return false;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
        }
        if (bytes == 8)
            return false;
        if (prefixed) {
            if (!StartsWithNoCase(text.substr(i), "0x"))
                return false;
            i += 2;
        }
        if (text.size() - i < 2)
            return false;
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        value |= static_cast<std::uint64_t>(high << 4 | low) << (8 * bytes++);
        i += 2;
    }
    pattern = value;
    return bytes == 8;
}

// One value: every form but the memory line.
PatternReading ReadValue(std::string_view text) {
    if (std::uint64_t bytes; ReadEightBytes(text, bytes))
        return Accept(bytes);

    const bool signedText = text.front() == '-' || text.front() == '+';
    const std::string_view unsignedText = text.substr(signedText ? 1 : 0);
    if (unsignedText.empty())
        return Refuse(Refusal::Unknown);
    if (EqualsNoCase(unsignedText, "inf") || EqualsNoCase(unsignedText, "infinity") ||
        EqualsNoCase(unsignedText, "nan")) {
        const std::optional<std::uint64_t> word = ReadFloat(FloatFormat::f64, text);
        return word ? Accept(*word) : Refuse(Refusal::Real);
    }

    // Sixteen hex digits with a letter among them are a pattern in hex, even where they
    // begin as a binary prefix would ("0B10101010101010").
    if (!signedText && text.size() == 16 &&
        text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos &&
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return ReadDigits(text, 4, Refusal::HexDigit, 16);

    // The prefixed forms. A binary prefix that does not work out may still begin sixteen bare
    // hex digits with separators ("0B3F_0000_0000_0000").
    PatternReading prefixed = Refuse(Refusal::Unknown);
    const auto prefixedDigits = [&](std::size_t prefix, int bitsPerDigit, Refusal badDigit) {
        if (signedText)
            return Refuse(Refusal::SignedPattern);
        return ReadDigits(WithoutSuffix(unsignedText.substr(prefix)), bitsPerDigit, badDigit);
    };
    if (StartsWithNoCase(unsignedText, "0x")) {
        const std::string_view rest = unsignedText.substr(2);
        if (rest.find_first_of(".pP") != std::string_view::npos)
            return ReadHexFloat(rest, text.front() == '-');
        return prefixedDigits(2, 4, Refusal::HexDigit);
    }
    if (unsignedText.front() == '$' || Lower(unsignedText.front()) == 'x')
        return prefixedDigits(1, 4, Refusal::HexDigit);
    if (unsignedText.front() == '%')
        return prefixedDigits(1, 1, Refusal::BinaryDigit);
    if (StartsWithNoCase(unsignedText, "0b")) {
        prefixed = prefixedDigits(2, 1, Refusal::BinaryDigit);
        if (prefixed.Accepted())
            return prefixed;
    }

    // Decimal digits alone are an integer, unless they are sixty-four 0 and 1 digits.
    const std::string_view integer = WithoutSuffix(text);
    const std::string_view digits = integer.substr(signedText ? 1 : 0);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        if (!signedText && digits.size() == 64 &&
            digits.find_first_not_of("01") == std::string_view::npos)
            return ReadDigits(digits, 1, Refusal::BinaryDigit);
        return ReadDecimalInteger(integer);
    }

    // Bare binary and hex digits, with separators or with letters. Sixteen hex digits win
    // over a real they might spell: "40E0000000000000" is a pattern, not 40.
    const bool bareHex =
        !signedText && !integer.empty() &&
        integer.find_first_not_of("0123456789abcdefABCDEF _':") == std::string_view::npos &&
        HexValue(integer.front()) >= 0;
    if (bareHex) {
        const PatternReading binary = ReadDigits(integer, 1, Refusal::BinaryDigit, 64);
        if (binary.Accepted())
            return binary;
        const PatternReading hex = ReadDigits(integer, 4, Refusal::HexDigit, 16);
        if (hex.Accepted())
            return hex;
    }

    // A decimal real: digits and a point or an exponent.
    if ((IsDecimalDigit(unsignedText.front()) || unsignedText.front() == '.') &&
        unsignedText.find_first_of(".eE") != std::string_view::npos) {
        if (const std::optional<std::uint64_t> real = ReadFloat(FloatFormat::f64, text))
            return Accept(*real);
        // Hex letters besides the exponent's make it hex digits gone wrong, not a real.
        if (integer.find_first_of("abcdfABCDF") == std::string_view::npos)
            return Refuse(Refusal::Real);
    }
    if (prefixed.refusal != Refusal::Unknown)
        return prefixed;
    if (bareHex)
        return ReadDigits(integer, 4, Refusal::HexDigit, 16);
    return Refuse(Refusal::Unknown);
}

// The address before a memory line's colon: hex digits, maybe after "0x", maybe followed by
// a blank and a symbol in angle brackets.
bool IsAddress(std::string_view text) {
    if (const std::size_t open = text.find('<'); open != std::string_view::npos) {
        if (text.back() != '>' || open == 0 || !IsBlank(text[open - 1]))
            return false;
        text = Trimmed(text.substr(0, open));
    }
    if (StartsWithNoCase(text, "0x"))
        text.remove_prefix(2);
    if (text.empty())
        return false;
    for (const char c : text)
        if (HexValue(c) < 0)
            return false;
    return true;
}

} // namespace

PatternReading ReadPattern(std::string_view text) noexcept {
    text = Trimmed(text);
    if (text.empty())
        return Refuse(Refusal::Empty);
    for (const char c : text)
        if (IsLineBreak(c))
            return Refuse(Refusal::SeveralLines);

    // A memory line: the colon before a blank, or at the end, which no other form has.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ':' || (i + 1 < text.size() && !IsBlank(text[i + 1])))
            continue;
        const std::string_view value = Trimmed(text.substr(i + 1));
        if (!IsAddress(Trimmed(text.substr(0, i))) || value.empty())
            return Refuse(Refusal::MemoryLine);
        return ReadValue(value);
    }
    return ReadValue(text);
}

} // namespace numtext
