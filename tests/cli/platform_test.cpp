// The UTF-16 arguments of Windows as UTF-8, on a table and on random texts checked with the
// JSON writer's own test of well-formed UTF-8.

#include "platform.h"
#include "views/escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Utf8FromUtf16, Table) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"-12.5", "-12.5"},
        {u"\u00e9", "\xc3\xa9"},
        {u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"}, // 日本
        {u"\uff11\uff12", "\xef\xbc\x91\xef\xbc\x92"}, // fullwidth digits, not "12"
        {u"\u2212"
         u"5",
         "\xe2\x88\x92"
         "5"},                               // the minus sign, not "-"
        {u"\U0001F600", "\xf0\x9f\x98\x80"}, // a surrogate pair
        {u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        {u"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        // Unpaired surrogates keep their own three bytes, which no reader takes.
        {std::u16string(1, u'\xd83d'), "\xed\xa0\xbd"},
        {std::u16string(1, u'\xde00') + u"1", "\xed\xb8\x80"
                                              "1"},
        {std::u16string(1, u'\xd83d') + u"1", "\xed\xa0\xbd"
                                              "1"},
        {std::u16string{u'\xde00', u'\xd83d'}, "\xed\xb8\x80\xed\xa0\xbd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cli::Utf8FromUtf16(c.utf16), c.utf8) << testing::PrintToString(c.utf8);
}

// Any text of whole characters gives well-formed UTF-8 with one sequence per character.
TEST(Utf8FromUtf16, RandomTextsGiveWellFormedUtf8) {
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        std::u16string utf16;
        std::size_t characters = random() % 8;
        for (std::size_t i = 0; i < characters; ++i) {
            // Every length of sequence, each from its whole range but the surrogates.
            char32_t c = 0;
            do {
                const std::uint32_t ends[] = {0x80, 0x800, 0x10000, 0x110000};
                c = static_cast<char32_t>(random() % ends[random() % 4]);
            } while (c >= 0xD800 && c < 0xE000);
            if (c < 0x10000) {
                utf16 += static_cast<char16_t>(c);
            } else {
                utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
        }
        const std::string utf8 = cli::Utf8FromUtf16(utf16);
        std::size_t sequences = 0;
        for (std::size_t at = 0; at < utf8.size(); ++sequences) {
            const std::size_t length =
                static_cast<unsigned char>(utf8[at]) < 0x80
                    ? 1
                    : views::Utf8SequenceLength(std::string_view(utf8).substr(at));
            ASSERT_NE(length, 0u) << testing::PrintToString(utf8);
            at += length;
        }
        EXPECT_EQ(sequences, characters);
    }
}

} // namespace
