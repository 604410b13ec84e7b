#include "numtext/int_text.h"
#include "support/literal_read_int64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using numtext::HexDigits;
using numtext::HexDigits16;
using numtext::Int64Text;
using numtext::ReadInt64;

constexpr std::int64_t kMin = INT64_MIN;
constexpr std::int64_t kMax = INT64_MAX;
constexpr std::optional<std::int64_t> kRefused = std::nullopt;

struct ReadCase {
    std::string text;
    std::optional<std::int64_t> expected;
};

// ReadInt64 on the text alone in an allocation of its own size, so that a sanitizer build
// catches any byte read past its end: a std::string has room after its last byte.
template <class... Fallback> auto ReadAlone(std::string_view text, Fallback... fallback) {
    const auto copy = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), copy.get());
    return ReadInt64(std::string_view(copy.get(), text.size()), fallback...);
}

void CheckReads(const std::vector<ReadCase> &cases) {
    for (const auto &c : cases) {
        EXPECT_EQ(ReadAlone(c.text), c.expected) << '"' << c.text << '"';
        // The fallback form gives the same value, and the fallback exactly for a refusal.
        EXPECT_EQ(ReadAlone(c.text, 12345), c.expected.value_or(12345)) << '"' << c.text << '"';
    }
}

TEST(ReadInt64, Decimal) {
    CheckReads({
        {"", kRefused},
        {"   ", kRefused},
        {"\t\t", kRefused},
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"000", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"  \t-42", -42},
        {"0042", 42},
        {"-0000000000000000000000000000009", -9},
        {"9223372036854775807", kMax},
        {"09223372036854775807", kMax},
        {"9223372036854775808", kRefused},
        {"+9223372036854775808", kRefused},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kRefused},
        {"9999999999999999999", kRefused}, // the largest 19-digit magnitude
        {"18446744073709551615", kRefused},
        {"18446744073709551616", kRefused}, // 2^64: would wrap to 0
        {"100000000000000000000", kRefused},
    });
}

TEST(ReadInt64, RefusesBlanksSignsAndCharactersOutOfPlace) {
    CheckReads({
        {"42 ", kRefused},
        {"4 2", kRefused},
        {"- 42", kRefused},
        {"+-42", kRefused},
        {"--42", kRefused},
        {"42-", kRefused},
        {"\n42", kRefused},
        {"\r42", kRefused},
        {"\v42", kRefused},
        {"\f42", kRefused},
        {"1e3", kRefused},
        {"1.0", kRefused},
        {"1,000", kRefused},
        {"1 000", kRefused},
        {"12abc", kRefused},
        {"+", kRefused},
        {"-", kRefused},
        {"42\xC2\xA0", kRefused},               // no-break space
        {"\xD9\xA4\xD9\xA2", kRefused},         // Arabic-Indic 42
        {"\xEF\xBC\x94\xEF\xBC\x92", kRefused}, // fullwidth 42
        {"\xFF", kRefused},
    });
}

TEST(ReadInt64, Prefixes) {
    CheckReads({
        {"$ff", 255},       {"$FF", 255},       {"XFF", 255},      {"x0ff", 255},
        {"0xFF", 255},      {"0Xff", 255},      {"$0", 0},         {"0x0", 0},
        {"-$ff", -255},     {"+$ff", 255},      {"x1F", 31},       {"-x10", -16},
        {" \t0x1", 1},      {"$", kRefused},    {"x", kRefused},   {"X", kRefused},
        {"0x", kRefused},   {"-0x", kRefused},  {"&", kRefused},   {"%", kRefused},
        {"$-1", kRefused},  {"$ 1", kRefused},  {"0$1", kRefused}, {"00x1", kRefused},
        {"0x1g", kRefused}, {"0xx1", kRefused}, {"$$1", kRefused}, {"0b101", kRefused},
        {"0o17", kRefused}, {"&o17", kRefused}, {"$1 ", kRefused},
    });
}

TEST(ReadInt64, HexOctalAndBinaryCoverEveryPattern) {
    CheckReads({
        {"$FFFFFFFFFFFFFFFF", -1},
        {"$7FFFFFFFFFFFFFFF", kMax},
        {"$8000000000000000", kMin},
        {"$10000000000000000", kRefused},
        {"$000000000000000000000001", 1},
        {"$0000FFFFFFFFFFFFFFFF", -1},
        {"-$1", -1},
        {"-$FFFFFFFFFFFFFFFF", 1},
        {"-$8000000000000000", kMin},
        {"-0x8000000000000000", kMin},
        {"&17", 15},
        {"&8", kRefused},
        {"&1777777777777777777777", -1},
        {"&01777777777777777777777", -1},
        {"&2000000000000000000000", kRefused},
        {"&1000000000000000000000", kMin},
        {"&7777777777777777777777", kRefused},
        {"&17777777777777777777777", kRefused}, // 23 digits
        {"&777777777777777777777", kMax},       // 21 digits, 63 bits
        {"-&1", -1},
        {"%101", 5},
        {"%2", kRefused},
        {"%a", kRefused},
        {"%" + std::string(64, '1'), -1},
        {"%" + std::string(65, '1'), kRefused},
        {"%0" + std::string(64, '1'), -1},
        {"%1" + std::string(63, '0'), kMin},
        {"%1" + std::string(64, '0'), kRefused},
    });
}

TEST(ReadInt64, NulEndsTheTextAndTheLengthLimitCountsEveryByte) {
    CheckReads({
        {"12\0ab"s, 12},
        {"\0"s, kRefused},
        {"0\0"s, 0},
        {"-\0"s, kRefused},
        {" \0 1"s, kRefused},
        {"0\0x1"s, 0},
        {"0x\0"s, kRefused},
        {"$F\0G"s, 15},
        {"&7\0"s, 7},
        {"%1\0"s, 1},
        {"9223372036854775807\0"s
         "9"s,
         kMax},
        {"&1777777777777777777777\0"s
         "7"s,
         -1},
        {"12\0"s + std::string(297, '9'), kRefused},
        {std::string(254, ' ') + "7", 7},
        {std::string(255, ' ') + "7", kRefused},
        {std::string(255, '0'), 0},
        {std::string(256, '0'), kRefused},
        {"-" + std::string(253, '0') + "9", -9},
        {"%" + std::string(190, '0') + std::string(64, '1'), -1},
    });
}

// Decimal texts of up to sixteen digits are read all at once, in pieces of 8, 4 or 1 bytes
// by length, and longer ones eight digits at a time, so a byte that ends or breaks the
// digits is tried at every place of texts of every length; after a sign, blanks or leading
// zeros too, as they reach the digits by another way.
TEST(ReadInt64, DecimalDigitsEndedOrBrokenAtEveryPlace) {
    std::mt19937_64 rng(1919);
    const char breakers[] = {'\0', '/', ':', ' ', '.', 'a', '\x80', '\xB9'};
    const char *const leads[] = {"", "-", " \t+", "00", "-0000000000000000000000"};
    for (const std::string lead : leads) {
        const bool negative = lead[0] == '-';
        const bool zeros = lead.find('0') != std::string::npos;
        for (int length = 1; length <= 21; ++length) {
            for (int trial = 0; trial < 20; ++trial) {
                std::string digits(length, '0');
                digits[0] = static_cast<char>('1' + rng() % 9);
                for (int i = 1; i < length; ++i)
                    digits[i] = static_cast<char>('0' + rng() % 10);
                // The value of the first n digits, or nothing when it is over the limit.
                const auto value_of = [&](int n) -> std::optional<std::int64_t> {
                    if ((n == 0 && !zeros) || n > 19)
                        return kRefused;
                    std::uint64_t m = 0;
                    for (int i = 0; i < n; ++i)
                        m = m * 10 + static_cast<unsigned>(digits[i] - '0');
                    if (m > static_cast<std::uint64_t>(kMax) + negative)
                        return kRefused;
                    return static_cast<std::int64_t>(negative ? 0 - m : m);
                };
                ASSERT_EQ(ReadAlone(lead + digits), value_of(length)) << lead + digits;
                for (int at = 0; at < length; ++at) {
                    for (char breaker : breakers) {
                        if (breaker == ' ' && at == 0 && lead.empty())
                            continue; // a leading blank is allowed
                        std::string text = lead + digits;
                        text[lead.size() + at] = breaker;
                        ASSERT_EQ(ReadAlone(text), breaker == '\0' ? value_of(at) : kRefused)
                            << text << " broken at " << at;
                    }
                }
            }
        }
    }
}

// The same for hex, whose texts of up to sixteen digits are read all at once, in pieces of
// 8, 4 or 1 bytes by length; the breakers sit next to the digit and letter ranges in both
// cases, and at those ranges with the top bit set. Every prefix, signed or not, and runs of
// leading zeros that carry the texts past sixteen digits.
TEST(ReadInt64, HexDigitsEndedOrBrokenAtEveryPlace) {
    std::mt19937_64 rng(1616);
    const char breakers[] = {'\0', '/',    ':',    '@',    'G',    '`',   'g',
                             ' ',  '\x10', '\x80', '\xB0', '\xC1', '\xE6'};
    const char *const digit_chars = "0123456789abcdefABCDEF";
    const char *const prefixes[] = {"$", "x", "X", "0x", "0X", "-$", " \t+0x"};
    for (const std::string prefix : prefixes) {
        const bool negative = prefix[0] == '-';
        for (int length = 1; length <= 18; ++length) {
            for (int trial = 0; trial < 40; ++trial) {
                // Leading zeros in a quarter of the trials, up to 20 of them.
                std::string digits(trial < 30 ? 0 : rng() % 21, '0');
                for (int i = 0; i < length; ++i)
                    digits += digit_chars[rng() % 22];
                const auto value_of = [&](std::size_t n) -> std::optional<std::int64_t> {
                    std::uint64_t m = 0;
                    for (std::size_t i = 0; i < n; ++i) {
                        const char c = digits[i];
                        const unsigned d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                        if (m >> 60 != 0)
                            return kRefused;
                        m = m << 4 | d;
                    }
                    if (n == 0)
                        return kRefused;
                    return static_cast<std::int64_t>(negative ? 0 - m : m);
                };
                ASSERT_EQ(ReadAlone(prefix + digits), value_of(digits.size())) << prefix + digits;
                for (std::size_t at = 0; at < digits.size(); ++at) {
                    for (char breaker : breakers) {
                        std::string text = prefix + digits;
                        text[prefix.size() + at] = breaker;
                        ASSERT_EQ(ReadAlone(text), breaker == '\0' ? value_of(at) : kRefused)
                            << text << " broken at " << at;
                    }
                }
            }
        }
    }
}

// Hex texts of 1 to 17 significant digits, at the lengths where the reader changes pieces.
TEST(ReadInt64, HexOfEveryLength) {
    const char *const prefixes[] = {"$", "x", "X", "0x", "0X", "-$"};
    for (const std::string prefix : prefixes) {
        for (int length = 1; length <= 17; ++length) {
            const bool fits = length <= 16;
            // All ones, and a single one followed by zeros.
            const std::uint64_t ones = fits ? ~std::uint64_t{0} >> (64 - 4 * length) : 0;
            const std::uint64_t power = fits ? std::uint64_t{1} << (4 * length - 4) : 0;
            const auto expect = [&](std::uint64_t m) -> std::optional<std::int64_t> {
                if (!fits)
                    return kRefused;
                return static_cast<std::int64_t>(prefix[0] == '-' ? 0 - m : m);
            };
            const std::string f(length, 'f'), one = "1" + std::string(length - 1, '0');
            EXPECT_EQ(ReadInt64(prefix + f), expect(ones)) << prefix + f;
            EXPECT_EQ(ReadInt64(prefix + "00000000000000000" + f), expect(ones)) << prefix + f;
            EXPECT_EQ(ReadInt64(prefix + one), expect(power)) << prefix + one;
            EXPECT_EQ(ReadInt64(prefix + one + "\0"s + f), expect(power)) << prefix + one;
            EXPECT_EQ(ReadInt64(prefix + f + "g"), kRefused) << prefix + f;
        }
    }
}

// Random texts over the bytes that matter to the rules, against the literal reading.
TEST(ReadInt64, RandomTextsReadAsTheRulesSay) {
    std::mt19937_64 rng(4242);
    const std::string alphabet = " \t+-$xX&%0011789aAfFgG.\0"s;
    const std::string digits = "0123456789abcdef";
    for (int n = 0; n < 300000; ++n) {
        std::string text;
        const int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % alphabet.size()];
        // A run of digits, often long enough to reach the limits of every base.
        const int run = static_cast<int>(rng() % 68);
        const int radix = static_cast<int>(rng() % 3 == 0 ? 16 : rng() % 3 == 0 ? 2 : 10);
        for (int i = 0; i < run; ++i)
            text += digits[rng() % radix];
        if (rng() % 4 == 0)
            text += alphabet[rng() % alphabet.size()];
        ASSERT_EQ(ReadInt64(text), test_support::LiteralReadInt64(text)) << '"' << text << '"';
    }
}

// Every text of up to six bytes over the bytes that decide the short path's choice: the
// short decimal texts it takes and the ones it must hand on read as the rules say.
TEST(ReadInt64, EveryShortTextOverTheBytesThatMatter) {
    const std::string alphabet = "-+ 019x\0"s;
    std::string text;
    const auto visit = [&](auto &self, std::size_t length) -> void {
        ASSERT_EQ(ReadInt64(text), test_support::LiteralReadInt64(text)) << '"' << text << '"';
        if (length == 6)
            return;
        for (char c : alphabet) {
            text.push_back(c);
            self(self, length + 1);
            text.pop_back();
        }
    };
    visit(visit, 0);
}

TEST(ReadInt64, TheSmallestIntegerLooksLikeARefusalOnlyThroughTheFallback) {
    EXPECT_EQ(ReadInt64("-9223372036854775808"), kMin);
    EXPECT_EQ(ReadInt64("abc"), kRefused);
    EXPECT_EQ(ReadInt64("-9223372036854775808", kMin), ReadInt64("abc", kMin));
}

TEST(Int64Text, Table) {
    const struct {
        std::int64_t value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {-1, "-1"},
        {-1023, "-1023"},
        {1000000, "1000000"},
        {4503599627370495, "4503599627370495"},
        {kMax, "9223372036854775807"},
        {kMin, "-9223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Int64Text(c.value), c.text);
}

TEST(Int64Text, EveryDigitCountAtItsPowerOfTenBoundaries) {
    std::int64_t power = 1;
    for (int k = 1; k <= 18; ++k) {
        power *= 10;
        const std::string nines(k, '9');
        const std::string power_text = "1" + std::string(k, '0');
        EXPECT_EQ(Int64Text(power - 1), nines);
        EXPECT_EQ(Int64Text(power), power_text);
        EXPECT_EQ(Int64Text(1 - power), "-" + nines);
        EXPECT_EQ(Int64Text(-power), "-" + power_text);
    }
}

// The writer's own digit order, made the slow way for comparison.
std::string SlowDecimal(std::int64_t value) {
    std::uint64_t m = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + m % 10));
        m /= 10;
    } while (m != 0);
    return value < 0 ? "-" + digits : digits;
}

// Random values of every bit length, both signs.
std::int64_t RandomValue(std::mt19937_64 &rng) {
    return static_cast<std::int64_t>(rng() >> (rng() % 64));
}

TEST(Int64Text, RandomValuesMatchSlowDigitsAndReadBack) {
    std::mt19937_64 rng(640101);
    char buffer[numtext::kInt64TextMax];
    for (int n = 0; n < 200000; ++n) {
        const auto u = static_cast<std::uint64_t>(RandomValue(rng));
        const auto v = static_cast<std::int64_t>((n & 1) ? 0 - u : u);
        const std::string text = Int64Text(v);
        ASSERT_EQ(text, SlowDecimal(v));
        ASSERT_EQ(std::string(buffer, Int64Text(v, buffer)), text);
        ASSERT_EQ(ReadInt64(text), v);
    }
}

// Every short value, where the writer takes its digits from a table of 1000 entries.
TEST(Int64Text, EveryValueBelowOneHundredThousandEitherSign) {
    char buffer[numtext::kInt64TextMax];
    for (std::int64_t v = -100000; v <= 100000; ++v)
        ASSERT_EQ(std::string(buffer, Int64Text(v, buffer)), SlowDecimal(v));
}

TEST(HexDigits, Table) {
    const struct {
        std::uint64_t pattern;
        std::int32_t digits;
        const char *text;
    } cases[] = {
        {0, 16, "0000000000000000"},
        {~0ull, 16, "FFFFFFFFFFFFFFFF"},
        {255, 16, "00000000000000FF"},
        {0x8000000000000000, 16, "8000000000000000"},
        {0x0123456789ABCDEF, 16, "0123456789ABCDEF"},
        {255, 1, "FF"},
        {255, 0, "FF"},
        {255, -5, "FF"},
        {0, 0, "0"},
        {0, 1, "0"},
        {10, 4, "000A"},
        {~0ull, 20, "0000FFFFFFFFFFFFFFFF"},
        {~0ull, 2, "FFFFFFFFFFFFFFFF"},
        {0x1000000000000000, 1, "1000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HexDigits(c.pattern, c.digits), c.text) << c.pattern << " " << c.digits;
}

// Digits of u in a base of 2^bits, written by the test itself; hex in lowercase so that
// the reader's other case is exercised.
std::string PowerOfTwoDigits(std::uint64_t u, int bits) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[u & ((1u << bits) - 1)]);
        u >>= bits;
    } while (u != 0);
    return digits;
}

TEST(HexDigits, RandomPatternsMatchTheirNibblesAndReadBack) {
    std::mt19937_64 rng(161616);
    char digits16[16];
    for (int n = 0; n < 200000; ++n) {
        const auto u = static_cast<std::uint64_t>(RandomValue(rng));
        const std::string text = HexDigits(u, 16);
        ASSERT_EQ(text.size(), 16u);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(text[i], "0123456789ABCDEF"[(u >> (60 - 4 * i)) & 15]) << text;
        HexDigits16(u, digits16);
        ASSERT_EQ(std::string(digits16, 16), text);
        ASSERT_EQ(HexDigits16(u), text);
        ASSERT_EQ(ReadInt64("$" + text), static_cast<std::int64_t>(u));
        // "-" negates the pattern modulo 2^64.
        ASSERT_EQ(ReadInt64("-$" + text), static_cast<std::int64_t>(0 - u));
    }
}

TEST(SignExtended, TopBitOfTheWidthIsTheSignAndHigherBitsAreIgnored) {
    struct Case {
        std::uint64_t value;
        unsigned width;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0x7F, 8, 127},
        {0x80, 8, -128},
        {0xFF, 8, -1},
        {0xABCD'0000'0000'FF7F, 8, 127},
        {0x1234'8000, 16, -32768},
        {0x8000'0000, 32, -2147483648},
        {0x1'7FFF'FFFF, 32, 2147483647},
        {0x8000'0000'0000'0000, 64, std::numeric_limits<std::int64_t>::min()},
        {1, 1, -1},
        {2, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numtext::SignExtended(c.value, c.width), c.expected)
            << std::hex << c.value << " width " << std::dec << c.width;
}

TEST(ReadInt64, RandomPatternsInEveryBaseAndNotation) {
    std::mt19937_64 rng(8642);
    const char *const hex_prefixes[] = {"$", "x", "X", "0x", "0X"};
    for (int n = 0; n < 100000; ++n) {
        const auto u = static_cast<std::uint64_t>(RandomValue(rng));
        const auto v = static_cast<std::int64_t>(u);
        const auto minus_v = static_cast<std::int64_t>(0 - u);
        const std::string blanks = std::string(rng() % 3, ' ') + std::string(rng() % 2, '\t');
        const std::string zeros(rng() % 4, '0');
        const std::string hex = hex_prefixes[n % 5] + zeros + PowerOfTwoDigits(u, 4);
        const std::string octal = "&" + zeros + PowerOfTwoDigits(u, 3);
        const std::string binary = "%" + zeros + PowerOfTwoDigits(u, 1);
        for (const std::string &body : {hex, octal, binary}) {
            ASSERT_EQ(ReadInt64(blanks + body), v) << body;
            ASSERT_EQ(ReadInt64(blanks + "+" + body), v) << body;
            ASSERT_EQ(ReadInt64(blanks + "-" + body), minus_v) << body;
            ASSERT_EQ(ReadInt64(blanks + body + " "), kRefused) << body;
        }
        // Decimal: the signed value, with blanks, plus sign and leading zeros.
        const std::string decimal = SlowDecimal(v);
        const std::string signed_decimal =
            v < 0 ? "-" + zeros + decimal.substr(1) : "+" + zeros + decimal;
        ASSERT_EQ(ReadInt64(blanks + signed_decimal), v) << signed_decimal;
    }
}

} // namespace
