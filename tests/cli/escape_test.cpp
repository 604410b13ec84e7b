// The CLI's escaping on tables of byte sequences: where well-formed UTF-8 begins and ends,
// and what JSON and terminal messages make of everything else.

#include "views/escape.h"
#include "views/output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using views::QuoteForTerminal;
using views::Utf8SequenceLength;

struct LengthCase {
    std::string bytes;
    std::size_t length;
};

TEST(Utf8SequenceLength, SequenceBoundaries) {
    const std::vector<LengthCase> cases{
        // ASCII, continuation bytes and bytes that never lead.
        {"", 0},
        {"A", 0},
        {"\x7f", 0},
        {"\x80", 0},
        {"\xbf", 0},
        {"\xc0\x80", 0}, // overlong forms of U+0000 and U+007F
        {"\xc1\xbf", 0},
        {"\xf5\x80\x80\x80", 0},
        {"\xff", 0},
        // Two bytes: U+0080 .. U+07FF.
        {"\xc2\x80", 2},
        {"\xc2\x9f", 2}, // a C1 control is well-formed; the terminal quoting escapes it
        {"\xdf\xbf", 2},
        {"\xc3\xa9z", 2},
        {"\xc2", 0},
        {"\xc2\x7f", 0},
        {"\xc2\xc0", 0},
        // Three bytes: E0 needs A0 .. BF next (below is overlong), ED 80 .. 9F (above are
        // the surrogates U+D800 .. U+DFFF).
        {"\xe0\xa0\x80", 3},
        {"\xe0\x80\x80", 0},
        {"\xe0\x9f\xbf", 0},
        {"\xe1\x80\x80", 3},
        {"\xed\x9f\xbf", 3},
        {"\xed\xa0\x80", 0},
        {"\xed\xbf\xbf", 0},
        {"\xef\xbf\xbf", 3},
        {"\xe2\x82", 0},
        {"\xe2\x82\xc0", 0},
        // Four bytes: F0 needs 90 .. BF next (below is overlong), F4 80 .. 8F (above is past
        // U+10FFFF).
        {"\xf0\x90\x80\x80", 4},
        {"\xf0\x8f\xbf\xbf", 0},
        {"\xf0\x9f\x98\x80", 4},
        {"\xf4\x8f\xbf\xbf", 4},
        {"\xf4\x90\x80\x80", 0},
        {"\xf1\x80\x80", 0},
        {"\xf1\x80\x80\x7f", 0},
    };
    for (const LengthCase &c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

// PutJsonString's text, through a real stream: one scratch file and one output for every
// call, the text written from the start of the file and read back up to where it ended.
std::string Json(const std::string &text) {
    static std::FILE *const file = std::tmpfile();
    if (file == nullptr) {
        ADD_FAILURE() << "no scratch file";
        return {};
    }
    static views::Output out(file);
    std::rewind(file);
    views::PutJsonString(out, text);
    EXPECT_TRUE(out.Flush());
    const long end = std::ftell(file);
    std::rewind(file);
    std::string written(static_cast<std::size_t>(end), '\0');
    EXPECT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
    return written;
}

struct EscapeCase {
    std::string text;
    std::string escaped;
};

TEST(PutJsonString, Table) {
    const std::vector<EscapeCase> cases{
        {"", R"("")"},
        {"1.5", R"("1.5")"},
        {"say \"hi\" \\", R"("say \"hi\" \\")"},
        {"\t\n\r", R"("\t\n\r")"},
        {"\0\x01\x1b\x1f\x7f"s, R"("\u0000\u0001\u001b\u001f\u007f")"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""},
        // A C1 control, which terminals may obey, goes out as its two bytes; \u009f alone
        // would stand for the byte 9F.
        {"\xc2\x80", R"("\u00c2\u0080")"},
        {"\xc2\x9f", R"("\u00c2\u009f")"},
        {"\xc2\xa0", "\"\xc2\xa0\""},
        // Every byte outside well-formed UTF-8 becomes \u00XX, XX the byte.
        {"\xe0\x80\x80", R"("\u00e0\u0080\u0080")"},
        {"\xe0\x9f\xbf", R"("\u00e0\u009f\u00bf")"},
        {"\xf0\x8f\xbf\xbf", R"("\u00f0\u008f\u00bf\u00bf")"},
        {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},
        {"\xc3\xa9\xe9", "\"\xc3\xa9\\u00e9\""},
        {"\xe2\x82", R"("\u00e2\u0082")"},
        {"\xff\xfe", R"("\u00ff\u00fe")"},
    };
    for (const EscapeCase &c : cases)
        EXPECT_EQ(Json(c.text), c.escaped) << testing::PrintToString(c.text);
}

// The text goes out in pieces of 4096 bytes: a sequence across a piece's end stays whole,
// and a long run of bytes that each take six is written whole.
TEST(PutJsonString, LongTexts) {
    const std::string a(4095, 'a');
    EXPECT_EQ(Json(a + "\xf0\x9f\x98\x80" + "b"), "\"" + a + "\xf0\x9f\x98\x80" + "b\"");
    EXPECT_EQ(Json(a + "\xf0\x9f\x98"), "\"" + a + R"(\u00f0\u009f\u0098")");
    std::string escaped = "\"";
    for (int i = 0; i < 9000; ++i)
        escaped += R"(\u00ff)";
    EXPECT_EQ(Json(std::string(9000, '\xff')), escaped + "\"");
}

// Plain ASCII goes out eight bytes at a time, and texts of up to 32 bytes in whole words:
// each byte value, at each place among plain neighbours in texts of every length up to 34,
// is written as it is alone, and the neighbours as they are.
TEST(PutJsonString, EveryByteAmongPlainBytes) {
    const std::string all_plain = "0123456789abcdef-+. ~!ABCDEFGHIJK";
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::string alone = Json(byte);
        const std::string inner = alone.substr(1, alone.size() - 2);
        for (std::size_t length = 0; length <= all_plain.size(); ++length) {
            const std::string plain = all_plain.substr(0, length);
            for (std::size_t at = 0; at <= plain.size(); ++at) {
                const std::string text = plain.substr(0, at) + byte + plain.substr(at);
                ASSERT_EQ(Json(text), "\"" + plain.substr(0, at) + inner + plain.substr(at) + "\"")
                    << value << " at " << at << " of " << length;
            }
        }
    }
}

struct QuoteCase {
    std::string text;
    std::size_t limit;
    std::string quoted;
};

TEST(QuoteForTerminal, Table) {
    const std::vector<QuoteCase> cases{
        {"", 64, R"("")"},
        {"1x", 64, R"("1x")"},
        {"say \"hi\" \\", 64, R"("say \"hi\" \\")"},
        {"a\tb\r\n", 64, R"("a\tb\r\n")"},
        {"\0\x1b[31m\x7f"s, 64, R"("\x00\x1b[31m\x7f")"},
        {"caf\xc3\xa9", 64, "\"caf\xc3\xa9\""},
        {"\xc2\xa0", 64, "\"\xc2\xa0\""}, // U+00A0, the first character after the C1 controls
        // C1 controls U+0080 .. U+009F: each of their bytes escaped.
        {"\xc2\x80", 64, R"("\xc2\x80")"},
        {"\xc2\x9b", 64, R"("\xc2\x9b")"},
        {"\xc2\x9f", 64, R"("\xc2\x9f")"},
        // Overlong forms, surrogates and broken sequences: every byte escaped.
        {"\xc0\xaf", 64, R"("\xc0\xaf")"},
        {"\xe0\x80\x80", 64, R"("\xe0\x80\x80")"},
        {"\xe0\x9f\xbf", 64, R"("\xe0\x9f\xbf")"},
        {"\xf0\x8f\xbf\xbf", 64, R"("\xf0\x8f\xbf\xbf")"},
        {"\xed\xa0\x80", 64, R"("\xed\xa0\x80")"},
        {"\xf4\x90\x80\x80", 64, R"("\xf4\x90\x80\x80")"},
        {"\xe2\x82", 64, R"("\xe2\x82")"},
        // Truncation after `limit` bytes; a sequence begun before the limit is shown whole.
        {"abcdef", 3, R"("abc"...)"},
        {"abc", 3, R"("abc")"},
        {"ab\xc3\xa9z", 3, "\"ab\xc3\xa9\"..."},
        {"ab\x1b", 2, R"("ab"...)"},
        {"abc", 0, R"(""...)"},
    };
    for (const QuoteCase &c : cases)
        EXPECT_EQ(QuoteForTerminal(c.text, c.limit), c.quoted) << testing::PrintToString(c.text);
}

} // namespace
